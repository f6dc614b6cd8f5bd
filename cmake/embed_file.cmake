# SPDX-License-Identifier: MIT
# A file's bytes as a C++ array, generated at build time:
#   kvadrel_embed_file(OUTPUT_VARIABLE FILE path NAMESPACE ns SYMBOL name)
# defines `const unsigned char name[]` and `const std::size_t nameSize` in namespace ns, and sets
# OUTPUT_VARIABLE to the generated source. The same on every platform and compiler (GCC 12 has no
# #embed). Run with -P, the file does the generating itself.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ ${INPUT} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Lines of 32 bytes keep the source readable by editors and quick for the compiler.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 32 line)
    string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
    file(WRITE ${OUTPUT}.new
        "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n"
        "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
        "const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\nconst std::size_t ${SYMBOL}Size = ${size};\n}\n")
    file(RENAME ${OUTPUT}.new ${OUTPUT})
    return()
endif()

set(KVADREL_EMBED_FILE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
function(kvadrel_embed_file output_variable)
    cmake_parse_arguments(PARSE_ARGV 1 embed "" "FILE;NAMESPACE;SYMBOL" "")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${embed_SYMBOL}.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${embed_FILE} -DOUTPUT=${output} -DNAMESPACE=${embed_NAMESPACE}
                -DSYMBOL=${embed_SYMBOL} -P ${KVADREL_EMBED_FILE_SCRIPT}
        DEPENDS ${embed_FILE} ${KVADREL_EMBED_FILE_SCRIPT}
        COMMENT "Embedding ${embed_FILE}" VERBATIM)
    set(${output_variable} ${output} PARENT_SCOPE)
endfunction()
