# Facts about the program that the installed files and the package need,
# read from common/ProgramInfo.h, where the program itself keeps them:
# KES_MAKER, KES_SUPPORT_EMAIL, KES_HOME_PAGE, KES_SUMMARY, KES_DESCRIPTION and
# KES_COPYRIGHT_YEAR.

# The string literal (adjacent literals joined) of `inline constexpr const
# char* NAME = ...;` in common/ProgramInfo.h.
set(_kes_info_header ${CMAKE_SOURCE_DIR}/common/ProgramInfo.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kes_info_header})
file(READ ${_kes_info_header} _kes_info)
function(kes_program_info name out)
  string(REGEX MATCH "const char\\* ${name} =[^;]*;" _decl "${_kes_info}")
  string(REGEX MATCHALL "\"[^\"]*\"" _parts "${_decl}")
  if(NOT _parts)
    message(FATAL_ERROR "${name} not found in ${_kes_info_header}")
  endif()
  set(_value "")
  foreach(_part ${_parts})
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" _part "${_part}")
    string(APPEND _value "${_part}")
  endforeach()
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()
kes_program_info(kMakerName KES_MAKER)
kes_program_info(kSupportEmail KES_SUPPORT_EMAIL)
kes_program_info(kHomePage KES_HOME_PAGE)
kes_program_info(kSummary KES_SUMMARY)
kes_program_info(kFileDescription KES_DESCRIPTION)
kes_program_info(kLegalCopyright _kes_copyright)
string(REGEX MATCH "[0-9][0-9][0-9][0-9]" KES_COPYRIGHT_YEAR "${_kes_copyright}")
