# SPDX-License-Identifier: MIT
# The Windows packages of a MinGW-w64 tree, included by win32/CMakeLists.txt:
#   dist/kvadrel-<version>-windows-<processor>.zip   the programs and a short README (kvadrel_zip)
#   dist/kvadrel-<version>-windows-<processor>.msi   the per-user installer (kvadrel_msi)
# Both are built with the tree (the tests read them) and copied into dist/ by their targets. The
# installer is built by wixl (Debian's msitools) from packaging/windows/kvadrel.wxs.in and finished
# by packaging/windows/finish_msi.py with packaging/windows/kvadrel.sql.in. Two builds of the same
# sources give the same bytes: every time stamp is KVADREL_SOURCE_DATE_EPOCH.

# The processor's name, in the caller's scope.
macro(kvadrel_windows_processor)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
        set(KVADREL_WINDOWS_TARGET i686)
    else()
        set(KVADREL_WINDOWS_TARGET x86_64)
    endif()
endmacro()

# kvadrel_windows_package(<variable> <version>): the packages' name, kvadrel-<version>-windows-<processor>.
function(kvadrel_windows_package variable version)
    kvadrel_windows_processor()
    set(${variable} kvadrel-${version}-windows-${KVADREL_WINDOWS_TARGET} PARENT_SCOPE)
endfunction()

kvadrel_windows_processor()
set(KVADREL_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE PATH "Where the Windows packages go")
find_program(KVADREL_WIXL wixl REQUIRED)
find_program(KVADREL_MSIBUILD msibuild REQUIRED)
find_program(KVADREL_MSIINFO msiinfo REQUIRED)
kvadrel_windows_package(kvadrel_windows_package ${PROJECT_VERSION})

# The zip's README and the installed one, for <version>, in <folder>. Notepad before Windows 10
# breaks lines only at CR LF.
function(kvadrel_windows_readme version folder)
    set(PROJECT_VERSION ${version})
    configure_file(${PROJECT_SOURCE_DIR}/win32/README.txt.in ${folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
endfunction()

set(kvadrel_zip_folder ${CMAKE_CURRENT_BINARY_DIR}/${kvadrel_windows_package})
kvadrel_windows_readme(${PROJECT_VERSION} ${kvadrel_zip_folder})
# kvadrel-tab's target is made later, in cli/; generator expressions and DEPENDS find it then.
set(kvadrel_zip_programs kvadrel)
if(KVADREL_BUILD_TAB)
    list(APPEND kvadrel_zip_programs kvadrel-tab)
endif()
set(kvadrel_zip_copies "")
set(kvadrel_zip_files "")
foreach(program IN LISTS kvadrel_zip_programs)
    list(APPEND kvadrel_zip_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}>
                                           ${kvadrel_windows_package}/${program}.exe)
    list(APPEND kvadrel_zip_files ${kvadrel_windows_package}/${program}.exe)
endforeach()
# GMP's and MPFR's licence texts, which the programs' static link with them asks for beside them,
# with CR LF for Notepad: licenses/gmp-COPYING.LESSERv3.txt and so on.
set(kvadrel_zip_licenses "")
set(kvadrel_zip_license_names "")
foreach(text IN LISTS KVADREL_MPFR_LICENSES)
    get_filename_component(name ${text} NAME)
    get_filename_component(library ${text} DIRECTORY)
    get_filename_component(library ${library} NAME)
    set(copy ${kvadrel_zip_folder}/licenses/${library}-${name}.txt)
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${kvadrel_zip_folder}/licenses
        COMMAND sed -e "s/$/\\r/" ${text} > ${copy}
        DEPENDS ${text} VERBATIM)
    list(APPEND kvadrel_zip_licenses ${copy})
    list(APPEND kvadrel_zip_license_names ${kvadrel_windows_package}/licenses/${library}-${name}.txt)
endforeach()
# The zip keeps each file's mode, which the builder's umask made; `cmake -E tar` stamps every
# entry with SOURCE_DATE_EPOCH, which each custom command gets, in the local time of TZ (an
# MS-DOS time).
set(kvadrel_zip ${CMAKE_BINARY_DIR}/${kvadrel_windows_package}.zip)
add_custom_command(OUTPUT ${kvadrel_zip}
    ${kvadrel_zip_copies}
    COMMAND chmod 0755 ${kvadrel_zip_files}
    COMMAND chmod 0644 ${kvadrel_windows_package}/README.txt ${kvadrel_zip_licenses}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${kvadrel_zip}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf ${kvadrel_zip} --format=zip ${kvadrel_zip_files}
            ${kvadrel_windows_package}/README.txt ${kvadrel_zip_license_names}
    DEPENDS ${kvadrel_zip_programs} ${kvadrel_zip_folder}/README.txt ${kvadrel_zip_licenses}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Packing ${kvadrel_windows_package}.zip" VERBATIM)
add_custom_target(kvadrel_zip_build ALL DEPENDS ${kvadrel_zip})
add_custom_target(kvadrel_zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVADREL_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${kvadrel_zip} ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.zip
    COMMENT "Copying ${kvadrel_windows_package}.zip into ${KVADREL_DIST_DIR}" VERBATIM)
add_dependencies(kvadrel_zip kvadrel_zip_build)

# kvadrel_windows_msi(<target> <version> <file> [<processor>]): the installer of this tree's
# programs as <version> is written to <file> by <target>, part of the build. It is the installer
# of this tree's processor, or of <processor> (i686 or x86_64) with this tree's programs in it:
# the tests build one of a later version with it, to upgrade to, and one of the other processor.
function(kvadrel_windows_msi target version file)
    kvadrel_windows_processor()
    set(processor ${KVADREL_WINDOWS_TARGET})
    if(ARGC GREATER 3)
        set(processor ${ARGV3})
    endif()
    # At the end of configuring every program's target exists, wherever it was made.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL kvadrel_windows_msi_now [[${target}]] [[${version}]] [[${file}]] [[${processor}]])")
endfunction()

function(kvadrel_windows_msi_now target version file processor)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(KVADREL_WINDOWS_TARGET ${processor})
    if(processor STREQUAL i686)
        set(wixl_arch x86)
        set(template "Intel$<SEMICOLON>1049")
    else()
        set(wixl_arch x64)
        set(template "x64$<SEMICOLON>1049")
    endif()
    set(work ${CMAKE_BINARY_DIR}/msi/${target})
    set(msi_version ${version})
    set(msi_target ${processor})
    # The installers of both processors are one product, of one UpgradeCode, fixed for ever:
    # Windows knows the versions of one product by it, so each replaces the other. (It was the
    # 32-bit one's alone; the 64-bit one's own, A1E2064E-58EE-4FBB-BDED-B27CC1790A72, is retired.)
    set(msi_upgrade_code 0BBE8F74-1F15-4E94-B96C-27FDD563F09E)
    set(msi_publisher "The Kvadrel developers")
    set(msi_description "RMS values of two integrand functions over one period")
    set(icon ${PROJECT_SOURCE_DIR}/resources/kvadrel.ico)
    # Name-based, so that a version's installer for a processor is the same product whoever
    # builds it. The components are the processor's own: a 64-bit component is another thing.
    string(UUID msi_product_code NAMESPACE ${msi_upgrade_code} NAME "product ${version} ${processor}" TYPE SHA1 UPPER)
    foreach(component IN ITEMS Integration PathEntry ProgramsFolder)
        string(TOLOWER ${component} name)
        string(UUID msi_${name}_guid NAMESPACE ${msi_upgrade_code} NAME "component ${component} ${processor}" TYPE SHA1 UPPER)
    endforeach()
    set(msi_path_guid ${msi_pathentry_guid})
    set(msi_programs_guid ${msi_programsfolder_guid})
    kvadrel_windows_readme(${version} ${work}/files)

    # One component per file, each kept by a value of its own in HKCU (a per-user component's key
    # path); kvadrel-tab once this tree builds it. wixl finds files only by relative names, so they
    # are copied beside the README first. The programs' File rows get their version resource's.
    set(files README.txt)
    set(programs "")
    set(copies "")
    set(versions "")
    foreach(program IN ITEMS kvadrel kvadrel-tab)
        if(TARGET ${program})
            string(MAKE_C_IDENTIFIER ${program}.exe id)
            list(APPEND programs ${program})
            list(APPEND files ${program}.exe)
            list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${program}.exe)
            list(APPEND versions ${id}=${program}.exe)
        endif()
    endforeach()
    set(msi_file_components "")
    set(msi_component_refs "")
    foreach(name IN LISTS files)
        string(MAKE_C_IDENTIFIER ${name} id)
        string(UUID guid NAMESPACE ${msi_upgrade_code} NAME "component ${name} ${processor}" TYPE SHA1 UPPER)
        string(APPEND msi_file_components
            "            <Component Id=\"${id}\" Guid=\"${guid}\">\n"
            "              <File Id=\"${id}\" Name=\"${name}\" Source=\"${name}\" KeyPath=\"no\"/>\n"
            "              <RegistryValue Root=\"HKCU\" Key=\"Software\\${PROJECT_NAME}\" Name=\"${name}\" Type=\"integer\" Value=\"1\"\n"
            "                             KeyPath=\"yes\"/>\n"
            "            </Component>\n")
        string(APPEND msi_component_refs "      <ComponentRef Id=\"${id}\"/>\n")
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kvadrel.wxs.in ${work}/kvadrel.wxs @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kvadrel.sql.in ${work}/kvadrel.sql @ONLY)

    # The cabinet keeps each file's modification time, in the local time of TZ.
    get_filename_component(folder ${file} DIRECTORY)
    add_custom_command(OUTPUT ${file}
        ${copies}
        COMMAND ${CMAKE_COMMAND} -E copy ${icon} kvadrel.ico
        COMMAND touch -d @${KVADREL_SOURCE_DATE_EPOCH} ${files} kvadrel.ico
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${work}/kvadrel.msi
        COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KVADREL_WIXL} --arch ${wixl_arch} -o ${work}/kvadrel.msi ${work}/kvadrel.wxs
        COMMAND ${CMAKE_COMMAND} -E env MSIBUILD=${KVADREL_MSIBUILD} MSIINFO=${KVADREL_MSIINFO}
                ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/finish_msi.py ${work}/kvadrel.msi
                ${work}/kvadrel.sql ${template} ${KVADREL_SOURCE_DATE_EPOCH} ${msi_upgrade_code} ${versions}
        COMMAND ${CMAKE_COMMAND} -E rename ${work}/kvadrel.msi ${file}
        DEPENDS ${work}/kvadrel.wxs ${work}/kvadrel.sql ${work}/files/README.txt ${programs} ${icon}
                ${PROJECT_SOURCE_DIR}/packaging/windows/finish_msi.py
        WORKING_DIRECTORY ${work}/files
        COMMENT "Building the installer ${file}" VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${file})
endfunction()

# The installer as shipped: built with the tree (its test installs it), copied into dist/ by
# kvadrel_msi.
set(kvadrel_msi ${CMAKE_BINARY_DIR}/${kvadrel_windows_package}.msi)
kvadrel_windows_msi(kvadrel_msi_build ${PROJECT_VERSION} ${kvadrel_msi})
add_custom_target(kvadrel_msi
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVADREL_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${kvadrel_msi} ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.msi
    COMMENT "Copying ${kvadrel_windows_package}.msi into ${KVADREL_DIST_DIR}" VERBATIM)
add_dependencies(kvadrel_msi kvadrel_msi_build)
