# The fuzz targets: fuzz/<Name>Fuzz.cpp is the body of <Name>Fuzz unless FUZZ_BODY_<Name> names
# another (targets that differ only in their seeds share one), its corpus is
# fuzz/corpus/<Name>/, and FUZZ_DEPS_<Name> lists the libraries it needs. Included by the fuzz
# build and by the tests, which replay every corpus through its target's body.
set(FUZZ_TARGETS Bitmap PngFace JpegFace Icon Profile FontText ColorText IntegerText)
set(FUZZ_DEPS_Bitmap autorun_imaging)
set(FUZZ_DEPS_PngFace autorun_imaging)
set(FUZZ_DEPS_JpegFace autorun_imaging)
set(FUZZ_BODY_PngFace Face)
set(FUZZ_BODY_JpegFace Face)
set(FUZZ_DEPS_Icon autorun_imaging)
set(FUZZ_DEPS_Profile autorun_profile autorun_platform_headless)
set(FUZZ_DEPS_FontText autorun_profile)
set(FUZZ_DEPS_ColorText autorun_profile)
set(FUZZ_DEPS_IntegerText autorun_profile)
# The splitter is the POSIX systems' own; Windows hands the parameters over as they are.
if(NOT WIN32)
  list(APPEND FUZZ_TARGETS CommandLine)
  set(FUZZ_DEPS_CommandLine autorun_platform_posix)
endif()

# The source file of a target's body, in OUT.
function(fuzz_body name out)
  set(body ${name})
  if(DEFINED FUZZ_BODY_${name})
    set(body ${FUZZ_BODY_${name}})
  endif()
  set(${out} ${CMAKE_SOURCE_DIR}/fuzz/${body}Fuzz.cpp PARENT_SCOPE)
endfunction()
