# Builds the Debian package of the build in a scratch folder and has Debian's package
# checker judge it as a packager would: any error or warning fails. Without lintian
# the check is skipped and says so.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DCPACK=... -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)
find_program(lintian lintian)
if(NOT lintian)
    message("lintian is not installed: the package is not checked (scripts/setup installs it)")
    return()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND ${CPACK} -G DEB -B ${SCRATCH} --config ${BUILD_DIR}/CPackConfig.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB package "${SCRATCH}/*.deb")
list(LENGTH package count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made no package:\n${output}")
endif()

execute_process(
    COMMAND ${lintian} --fail-on error,warning ${package}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian finds fault with the package:\n${output}")
endif()
message("lintian: no error or warning\n${output}")
