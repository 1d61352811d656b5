# zenota_source_date: the date of every file in the packages, seconds since
# 1970. SOURCE_DATE_EPOCH from the environment when set there, else the date
# of the last commit, else (an export without .git, such as `git archive`,
# which dates every file by the commit) the date of CMakeLists.txt. CPack
# takes it through cmake/package_date.cmake (CPACK_ZENOTA_SOURCE_DATE_EPOCH).

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(zenota_source_date "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(zenota_source_date "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only this project's own history, not that of a repository around an
    # exported tree.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(git_status EQUAL 0)
      file(REAL_PATH "${git_top}" git_top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
      if(git_top STREQUAL source_top)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        OUTPUT_VARIABLE zenota_source_date OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET)
      endif()
    endif()
  endif()
  if(NOT zenota_source_date MATCHES "^[0-9]+$")
    file(TIMESTAMP "${PROJECT_SOURCE_DIR}/CMakeLists.txt" zenota_source_date "%s" UTC)
  endif()
endif()
if(NOT zenota_source_date MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not `${zenota_source_date}`")
endif()
