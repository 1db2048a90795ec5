# Writes INPUT's bytes into OUTPUT as the definition of StickScript().
file(READ ${INPUT} HEX HEX)
string(LENGTH "${HEX}" LENGTH)
math(EXPR SIZE "${LENGTH} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${HEX}")
file(WRITE ${OUTPUT} "#include \"pack/StickScript.h\"\n\nnamespace {\nconst unsigned char kBytes[${SIZE}] = {${BYTES}};\n}\n\nstd::string_view StickScript() {\n  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};\n}\n")
