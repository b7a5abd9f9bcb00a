# Installs the build into a scratch root, as a package build does (DESTDIR), and
# compares the installed files with the layout of a desktop program: the programs in
# bin with their compressed manual pages, the desktop entry, the icon at every size,
# the licence file, the package changelog, the package checker's overrides and the
# loggers' service unit, nothing else.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DICON_SIZES=16,32,... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(programs vexo-export vexo-headless-logger vexo-instrument-sim vexo-logging vexo-verify)
set(expected
    usr/share/applications/vexo-logging.desktop
    usr/share/doc/vexo-logging/changelog.Debian.gz
    usr/share/doc/vexo-logging/copyright
    usr/share/lintian/overrides/vexo-logging
    usr/lib/systemd/system/vexo-headless-logger@.service)
foreach(program IN LISTS programs)
    list(APPEND expected usr/bin/${program} usr/share/man/man1/${program}.1.gz)
endforeach()
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/vexo-logging.png)
endforeach()
list(SORT expected)

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${expected}")
    message(FATAL_ERROR "installed files:\n  ${got}\nexpected:\n  ${want}")
endif()

# Each icon is a PNG of its own size (width and height in the IHDR chunk).
foreach(size IN LISTS sizes)
    set(icon "${SCRATCH}/usr/share/icons/hicolor/${size}x${size}/apps/vexo-logging.png")
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${icon} is no ${size} x ${size} PNG")
    endif()
endforeach()

# The compressed files are gzip streams without the name or time of their source, so
# the package's bytes do not depend on when it was built.
foreach(file IN LISTS expected)
    if(file MATCHES "\\.gz$")
        file(READ "${SCRATCH}/${file}" header LIMIT 8 HEX)
        string(SUBSTRING "${header}" 0 6 method)
        string(SUBSTRING "${header}" 6 2 flags)
        string(SUBSTRING "${header}" 8 8 time)
        if(NOT method STREQUAL "1f8b08" OR NOT flags STREQUAL "00" OR NOT time STREQUAL "00000000")
            message(FATAL_ERROR "${file} is no gzip stream without name and time (header ${header})")
        endif()
    endif()
endforeach()

# The desktop entry starts the installed program with the installed icon.
file(STRINGS "${SCRATCH}/usr/share/applications/vexo-logging.desktop" entry)
foreach(line "Exec=vexo-logging" "Icon=vexo-logging" "Type=Application")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
