# SPDX-License-Identifier: MIT
# The Windows packages of a MinGW-w64 tree, included by win32/CMakeLists.txt:
#   dist/kvadrel-<version>-windows-<processor>.zip   the programs and a short README (kvadrel_zip)
#   dist/kvadrel-<version>-windows-<processor>.msi   the per-user installer (kvadrel_msi)
# The installer is built by wixl (Debian's msitools) from packaging/windows/kvadrel.wxs.in.
# The processor's names and the installer's UpgradeCode, in the caller's scope. The UpgradeCodes
# are fixed for ever: Windows knows the versions of one product by them.
macro(kvadrel_windows_processor)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
        set(KVADREL_WINDOWS_TARGET i686)
        set(kvadrel_wixl_arch x86)
        set(kvadrel_msi_upgrade_code 0BBE8F74-1F15-4E94-B96C-27FDD563F09E)
    else()
        set(KVADREL_WINDOWS_TARGET x86_64)
        set(kvadrel_wixl_arch x64)
        set(kvadrel_msi_upgrade_code A1E2064E-58EE-4FBB-BDED-B27CC1790A72)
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
add_custom_command(OUTPUT ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.zip
    ${kvadrel_zip_copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVADREL_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.zip
    COMMAND ${CMAKE_COMMAND} -E tar cf ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.zip --format=zip
            ${kvadrel_zip_files} ${kvadrel_windows_package}/README.txt
    DEPENDS ${kvadrel_zip_programs} ${kvadrel_zip_folder}/README.txt
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Packing ${kvadrel_windows_package}.zip")
add_custom_target(kvadrel_zip DEPENDS ${KVADREL_DIST_DIR}/${kvadrel_windows_package}.zip)

# kvadrel_windows_msi(<target> <version> <file>): the installer of this tree's programs as
# <version> is written to <file> by <target>, part of the build. The tests build one of a later
# version with it, to upgrade to.
function(kvadrel_windows_msi target version file)
    # At the end of configuring every program's target exists, wherever it was made.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL kvadrel_windows_msi_now [[${target}]] [[${version}]] [[${file}]])")
endfunction()

function(kvadrel_windows_msi_now target version file)
    kvadrel_windows_processor()
    set(work ${CMAKE_BINARY_DIR}/msi/${target})
    set(msi_version ${version})
    set(msi_upgrade_code ${kvadrel_msi_upgrade_code})
    set(msi_publisher "The Kvadrel developers")
    set(msi_description "RMS values of two integrand functions over one period")
    set(icon ${PROJECT_SOURCE_DIR}/resources/kvadrel.ico)
    # Name-based, so that a version's installer is the same product whoever builds it.
    string(UUID msi_product_code NAMESPACE ${msi_upgrade_code} NAME "product ${version}" TYPE SHA1 UPPER)
    string(UUID msi_integration_guid NAMESPACE ${msi_upgrade_code} NAME "component Integration" TYPE SHA1 UPPER)
    kvadrel_windows_readme(${version} ${work}/files)

    # One component per file, each its own key path; kvadrel-tab once this tree builds it. wixl
    # finds files only by relative names, so they are copied beside the README first.
    set(files README.txt)
    set(programs "")
    set(copies "")
    foreach(program IN ITEMS kvadrel kvadrel-tab)
        if(TARGET ${program})
            list(APPEND programs ${program})
            list(APPEND files ${program}.exe)
            list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${program}.exe)
        endif()
    endforeach()
    set(msi_file_components "")
    set(msi_component_refs "")
    foreach(name IN LISTS files)
        string(MAKE_C_IDENTIFIER ${name} id)
        string(UUID guid NAMESPACE ${msi_upgrade_code} NAME "component ${name}" TYPE SHA1 UPPER)
        string(APPEND msi_file_components
            "            <Component Id=\"${id}\" Guid=\"${guid}\">\n"
            "              <File Id=\"${id}\" Name=\"${name}\" Source=\"${name}\" KeyPath=\"yes\"/>\n"
            "            </Component>\n")
        string(APPEND msi_component_refs "      <ComponentRef Id=\"${id}\"/>\n")
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kvadrel.wxs.in ${work}/kvadrel.wxs @ONLY)

    # What wixl cannot write: the PATH entry, appended to the user's own ("=": set on install,
    # "-": removed on uninstall), and the actions that write and remove it, at Windows' own places.
    set(add_path_entry
        "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)"
        "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('Path', '=-PATH', '[~]$<SEMICOLON>[INSTALLDIR]', 'Integration')"
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)")
    list(TRANSFORM add_path_entry PREPEND "-q;")
    get_filename_component(folder ${file} DIRECTORY)
    add_custom_command(OUTPUT ${file}
        ${copies}
        COMMAND ${CMAKE_COMMAND} -E copy ${icon} kvadrel.ico
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${KVADREL_WIXL} --arch ${kvadrel_wixl_arch} -o ${work}/kvadrel.msi ${work}/kvadrel.wxs
        COMMAND ${KVADREL_MSIBUILD} ${work}/kvadrel.msi ${add_path_entry}
        COMMAND ${CMAKE_COMMAND} -E rename ${work}/kvadrel.msi ${file}
        DEPENDS ${work}/kvadrel.wxs ${work}/files/README.txt ${programs} ${icon}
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
