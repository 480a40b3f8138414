# GenerateNormTable.cmake - turns a norm CSV into the C++ table of the norm library.
#
#   cmake -DCSV=<norms.csv> -DOUT=<NormTable.inc> -P GenerateNormTable.cmake
#
# CSV columns: age_from, age_to, sex (1 male, 0 female), then low, mean, high of
# heart rate, SDNN, ln RMSSD, ln TP, ln VLF, ln LF, ln HF, ln LF/HF (27 numbers),
# then a free-text source column that is not embedded.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${CSV}")
    message(FATAL_ERROR "norm table ${CSV} not found")
endif()
# Semicolons (in the source column) would split CMake lists: make them commas first.
file(READ "${CSV}" content)
string(REPLACE ";" "," content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
list(POP_FRONT lines header)
if(NOT header MATCHES "^age_from,age_to,sex,hr_low,")
    message(FATAL_ERROR "${CSV}: unexpected header: ${header}")
endif()

set(rows "")
set(count 0)
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    string(REPLACE "," ";" fields "${line}")
    list(LENGTH fields n)
    if(n LESS 27)
        message(FATAL_ERROR "${CSV}: short row: ${line}")
    endif()
    list(SUBLIST fields 0 27 fields)
    foreach(v IN LISTS fields)
        if(NOT v MATCHES "^-?[0-9]+(\\.[0-9]+)?$")
            message(FATAL_ERROR "${CSV}: not a number '${v}' in: ${line}")
        endif()
    endforeach()
    list(GET fields 0 1 2 head)
    list(SUBLIST fields 3 24 values)
    # Columns come as (low, mean, high) per measure; regroup into three lists.
    set(low "")
    set(mean "")
    set(high "")
    foreach(m RANGE 0 7)
        math(EXPR i "3 * ${m}")
        math(EXPR j "3 * ${m} + 1")
        math(EXPR k "3 * ${m} + 2")
        list(GET values ${i} a)
        list(GET values ${j} b)
        list(GET values ${k} c)
        # "64" would read as "64f", which is no float literal.
        foreach(var a b c)
            if(NOT ${var} MATCHES "\\.")
                set(${var} "${${var}}.0")
            endif()
        endforeach()
        string(APPEND low "${a}f, ")
        string(APPEND mean "${b}f, ")
        string(APPEND high "${c}f, ")
    endforeach()
    list(JOIN head ", " headText)
    string(APPEND rows "    {${headText}, {${low}}, {${mean}}, {${high}}},\n")
    math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${CSV}: no rows")
endif()

get_filename_component(csvName "${CSV}" NAME)
file(WRITE "${OUT}"
"// Generated from ${csvName} by GenerateNormTable.cmake; do not edit.\n"
"constexpr NormRow kNormRows[] = {\n${rows}};\n")
