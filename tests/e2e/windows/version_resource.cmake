# cmake -DPROGRAM=zenota.exe -DVERSION=X.Y.Z -DDESCRIPTION=... -P
# version_resource.cmake: fails unless the program carries a version
# resource (VS_VERSION_INFO) whose fixed part has file and product version
# X.Y.Z.0 and whose strings name the product, its description, the version
# and the copyright, as Windows shows them in the file's properties.
file(READ "${PROGRAM}" bytes HEX)

# A 16-bit number as two bytes, least significant first, in hex.
function(le16 out value)
  math(EXPR low "${value} % 256")
  math(EXPR high "${value} / 256")
  set(text "")
  foreach(byte IN ITEMS ${low} ${high})
    math(EXPR digits "${byte}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" digits "${digits}")
    string(LENGTH "${digits}" length)
    if(length EQUAL 1)
      set(digits "0${digits}")
    endif()
    string(APPEND text "${digits}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A text as UTF-16LE in hex (the texts here are ASCII).
function(utf16 out text)
  string(HEX "${text}" ascii)
  string(REGEX REPLACE "(..)" "\\100" wide "${ascii}")
  set(${out} "${wide}" PARENT_SCOPE)
endfunction()

utf16(key "VS_VERSION_INFO")
string(FIND "${bytes}" "${key}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PROGRAM} has no VS_VERSION_INFO resource")
endif()

# VS_FIXEDFILEINFO: the signature 0xFEEF04BD, the structure version 1.0,
# then the file version and the product version, each as major.minor and
# patch.build.
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
le16(major_hex ${major})
le16(minor_hex ${minor})
le16(patch_hex ${patch})
le16(build_hex 0)
set(version_hex "${minor_hex}${major_hex}${build_hex}${patch_hex}")
string(FIND "${bytes}" "bd04effe00000100${version_hex}${version_hex}" fixed)
if(fixed LESS 0)
  message(FATAL_ERROR "${PROGRAM}: no fixed version information for ${VERSION}.0")
endif()

# Each string is its key, zeros up to a 32-bit boundary, the value and its
# terminating zero.
foreach(entry IN ITEMS "ProductName=zenota" "FileDescription=${DESCRIPTION}"
                       "FileVersion=${VERSION}" "ProductVersion=${VERSION}"
                       "OriginalFilename=zenota.exe")
  string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  utf16(name_hex "${name}")
  utf16(value_hex "${value}")
  if(NOT bytes MATCHES "${name_hex}(0000)+${value_hex}0000")
    message(FATAL_ERROR "${PROGRAM}: the version resource has no ${name} `${value}`")
  endif()
  message(STATUS "${name}: ${value}")
endforeach()
utf16(name_hex "LegalCopyright")
utf16(value_hex "Copyright (c) ")
if(NOT bytes MATCHES "${name_hex}(0000)+${value_hex}")
  message(FATAL_ERROR "${PROGRAM}: the version resource has no LegalCopyright `Copyright (c) ...`")
endif()
