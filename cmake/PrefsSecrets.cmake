# Build settings of the saved-data protection. They must stay the same for every build that is to
# read data written by an earlier one: changing any of them makes earlier records unreadable.
set(PREFS_SECRET_KEY "Bl0ckRunSalt#7" CACHE STRING "Salt of stored names: 14 ASCII characters")
set(PREFS_DES_KEY "3A6D1F4C8B2E5970" CACHE STRING "DES key: 16 hexadecimal digits")
set(PREFS_DES_IV "9C27E1B05D3F8A46" CACHE STRING "DES-CBC initialisation vector: 16 hexadecimal digits")

string(LENGTH "${PREFS_SECRET_KEY}" _salt_len)
if(NOT _salt_len EQUAL 14)
  message(FATAL_ERROR "PREFS_SECRET_KEY must be exactly 14 characters (it has ${_salt_len}).")
endif()
if(NOT PREFS_SECRET_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "PREFS_SECRET_KEY must hold printable ASCII characters only.")
endif()
if(PREFS_SECRET_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "PREFS_SECRET_KEY must not contain a quote or a backslash.")
endif()
foreach(_var PREFS_DES_KEY PREFS_DES_IV)
  if(NOT ${_var} MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "${_var} must be hexadecimal digits only (got '${${_var}}').")
  endif()
  string(LENGTH "${${_var}}" _len)
  if(NOT _len EQUAL 16)
    message(FATAL_ERROR "${_var} must be exactly 16 hexadecimal digits, 8 bytes (it has ${_len}).")
  endif()
endforeach()

# The 4 weak and 12 semi-weak DES keys, compared with the parity bits cleared (each byte & 0xFE).
function(_prefs_mask_parity hex out)
  set(_masked "")
  foreach(_i RANGE 0 14 2)
    string(SUBSTRING "${hex}" ${_i} 2 _byte)
    math(EXPR _value "0x${_byte} & 254")
    string(APPEND _masked "${_value}.")
  endforeach()
  set(${out} "${_masked}" PARENT_SCOPE)
endfunction()
set(_weak_keys
  0101010101010101 FEFEFEFEFEFEFEFE E0E0E0E0F1F1F1F1 1F1F1F1F0E0E0E0E
  01FE01FE01FE01FE FE01FE01FE01FE01 1FE01FE00EF10EF1 E01FE01FF10EF10E
  01E001E001F101F1 E001E001F101F101 1FFE1FFE0EFE0EFE FE1FFE1FFE0EFE0E
  011F011F010E010E 1F011F010E010E01 E0FEE0FEF1FEF1FE FEE0FEE0FEF1FEF1)
_prefs_mask_parity("${PREFS_DES_KEY}" _key_masked)
foreach(_weak ${_weak_keys})
  _prefs_mask_parity("${_weak}" _weak_masked)
  if(_key_masked STREQUAL _weak_masked)
    message(FATAL_ERROR "PREFS_DES_KEY ${PREFS_DES_KEY} is a weak or semi-weak DES key; choose another.")
  endif()
endforeach()
