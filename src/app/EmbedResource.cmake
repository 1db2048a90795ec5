# Writes INPUT's bytes into OUTPUT as the definition of MainIconResource().
file(READ ${INPUT} HEX HEX)
string(LENGTH "${HEX}" LENGTH)
math(EXPR SIZE "${LENGTH} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${HEX}")
file(WRITE ${OUTPUT} "#include \"app/MainIcon.h\"\n\nnamespace {\nconst unsigned char kBytes[${SIZE}] = {${BYTES}};\n}\n\nstd::span<const unsigned char> MainIconResource() { return {kBytes, sizeof kBytes}; }\n")
