# Runs the qel-convert program for one behaviour of its command line.
# Called as: cmake -DQEL_CONVERT=<program> -DDATA_DIR=<fixtures> -DWORK_DIR=<scratch> -DCASE=<name> -P this file

set(chart1 [[{"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[1,1],"track":1,"len":[2,1]},{"beat":[2,1],"track":2}],"tracks":4}]])
set(chart2 [[{"noteData":[{"version":1},{"beat":[0,1],"track":0,"mine":true},{"beat":[2,1],"track":4}],"tracks":5}]])

function(run)
    execute_process(COMMAND "${QEL_CONVERT}" ${ARGN}
                    WORKING_DIRECTORY "${DATA_DIR}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_success expected_out)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "${expected_out}")
        message(FATAL_ERROR "expected exit 0, output\n${expected_out}\nand no error; got exit ${status}\n"
                            "stdout:\n${out}\nstderr:\n${err}")
    endif()
endfunction()

# Exit status 1, nothing on stdout, exactly one line on stderr holding every
# given text.
function(expect_failure)
    string(REGEX MATCHALL "\n" line_breaks "${err}")
    list(LENGTH line_breaks lines)
    if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT lines EQUAL 1 OR NOT err MATCHES "\n$")
        message(FATAL_ERROR "expected exit 1, no output and one error line; got exit ${status}\n"
                            "stdout:\n${out}\nstderr:\n${err}")
    endif()
    foreach(text IN LISTS ARGN)
        string(FIND "${err}" "${text}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "the error line does not say '${text}': ${err}")
        endif()
    endforeach()
endfunction()

if(CASE STREQUAL "first_chart")
    run(to-qel two-charts.sm)
    expect_success("${chart1}\n")
elseif(CASE STREQUAL "chosen_chart")
    run(to-qel two-charts.sm --chart 2)
    expect_success("${chart2}\n")
elseif(CASE STREQUAL "to_sm_and_back")
    file(READ "${DATA_DIR}/chart.json" chart_json)
    run(to-sm chart.json --meter 7 --style Double)
    expect_success("${out}")
    foreach(text "#NOTES:" "qel-Double:" "7:" "&")
        string(FIND "${out}" "${text}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "the SM text lacks '${text}':\n${out}")
        endif()
    endforeach()
    file(WRITE "${WORK_DIR}/cli-exported.sm" "${out}")
    run(to-qel "${WORK_DIR}/cli-exported.sm")
    expect_success("${chart_json}")
elseif(CASE STREQUAL "help")
    run(--help)
    expect_success("${out}")
    foreach(text "to-qel FILE.sm [--chart N]" "to-sm CHART.json --meter M --style S" "stats FILE [--chart N] [--json]")
        string(FIND "${out}" "${text}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "--help does not mention '${text}':\n${out}")
        endif()
    endforeach()
elseif(CASE STREQUAL "version")
    # GNU style: program, package and version on the first line, to stdout.
    foreach(arguments "--version" "to-qel;two-charts.sm;--version")
        run(${arguments})
        expect_success("${out}")
        if(NOT out MATCHES "^qel-convert \\(QEL Tools\\) [0-9]+\\.[0-9]+[^\n]*\nCopyright")
            message(FATAL_ERROR "--version printed:\n${out}")
        endif()
    endforeach()
elseif(CASE STREQUAL "missing_file")
    run(to-qel nowhere.sm)
    expect_failure("nowhere.sm" "cannot open")
    run(to-sm nowhere.json --meter 1 --style single)
    expect_failure("nowhere.json" "cannot open")
elseif(CASE STREQUAL "big_chart_data")
    # Chart data of 2.5 MB, read in pieces of 1 MiB: a note object or a number
    # that straddles a piece's end must read as any other, so the way back
    # gives the same bytes.
    string(REPEAT [[,{"beat":[1,4],"track":1},{"beat":[1,4],"track":2}]] 50000 notes)
    set(big_chart "{\"noteData\":[{\"version\":1},{\"beat\":[0,1],\"track\":0}${notes}],\"tracks\":4}")
    file(WRITE "${WORK_DIR}/cli-big-chart.json" "${big_chart}")
    run(to-sm "${WORK_DIR}/cli-big-chart.json" --meter 1 --style single)
    expect_success("${out}")
    file(WRITE "${WORK_DIR}/cli-big-chart.sm" "${out}")
    run(to-qel "${WORK_DIR}/cli-big-chart.sm")
    expect_success("${big_chart}\n")
    file(REMOVE "${WORK_DIR}/cli-big-chart.json" "${WORK_DIR}/cli-big-chart.sm")
elseif(CASE STREQUAL "bad_json")
    run(to-sm bad.json --meter 1 --style single)
    expect_failure("bad.json" "not valid JSON")
elseif(CASE STREQUAL "chart_data_error")
    run(to-sm missing-tracks.json --meter 1 --style single)
    expect_failure("missing-tracks.json" "missing \"tracks\"")
    run(to-sm negative-beat.json --meter 1 --style single)  # refused by the SM writer
    expect_failure("negative-beat.json: note data:" "before beat 0")
elseif(CASE STREQUAL "deeply_nested_json")
    # Nested far deeper than any chart data: refused with a reason, not a crash.
    string(REPEAT "[" 100000 open)
    string(REPEAT "]" 100000 close)
    file(WRITE "${WORK_DIR}/deep.json" "{\"noteData\":[{},{\"beat\":${open}1${close},\"track\":0}],\"tracks\":4}")
    run(to-sm "${WORK_DIR}/deep.json" --meter 1 --style single)
    expect_failure("deep.json" "nested deeper than 256 levels")
elseif(CASE STREQUAL "huge_note_data")
    # A few bytes that would ask for a gigabyte of SM text.
    file(WRITE "${WORK_DIR}/wide.json" [[{"noteData":[{"version":1}],"tracks":250000000}]])
    run(to-sm "${WORK_DIR}/wide.json" --meter 1 --style single)
    expect_failure("wide.json" "more than 64 MiB")
elseif(CASE STREQUAL "missing_chart")
    run(to-qel two-charts.sm --chart 3)
    expect_failure("two-charts.sm" "no chart 3")
elseif(CASE STREQUAL "no_chart")
    run(to-qel no-chart.sm)
    expect_failure("no-chart.sm" "no chart")
elseif(CASE STREQUAL "bad_command_line")
    # Exit status 2, nothing on stdout, the reason on one line and then the
    # pointer to --help.
    foreach(arguments "" "to-qel" "convert;x.sm" "to-qel;two-charts.sm;--chart;0" "to-sm;chart.json;--meter;1"
                      "to-qel;two-charts.sm;--bogus" "to-qel;two-charts.sm;--chart" "--bogus" "stats"
                      "stats;two-charts.sm;--meter;1" "to-qel;two-charts.sm;--json" "stats;a.sm;b.sm")
        run(${arguments})
        if(NOT status EQUAL 2 OR NOT out STREQUAL ""
           OR NOT err MATCHES "^qel-convert: [^\n]+\nTry 'qel-convert --help' for more information\\.\n$")
            message(FATAL_ERROR "arguments '${arguments}': expected exit 2 and a usage message; got exit ${status}\n"
                                "stdout:\n${out}\nstderr:\n${err}")
        endif()
    endforeach()
elseif(CASE STREQUAL "ssc_file")
    # The same notes read from .ssc and from .sm give the same chart data.
    run(to-qel "${FIXTURE_DIR}/two-charts.sm")
    set(from_sm "${out}")
    run(to-qel "${FIXTURE_DIR}/two-charts.ssc")
    expect_success("${from_sm}")
    run(to-qel "${FIXTURE_DIR}/two-charts.ssc" --chart 2)
    expect_success("${chart2}\n")
elseif(CASE STREQUAL "unreadable_chart")
    # Chart 1 is cut short by a ';': an error, never chart 2 instead.
    run(to-qel "${FIXTURE_DIR}/first-chart-unreadable.sm")
    expect_failure("first-chart-unreadable.sm:4: chart 1 cannot be read")
    run(to-qel "${FIXTURE_DIR}/first-chart-unreadable.sm" --chart 2)
    set(second_chart [[{"noteData":[{"version":1},{"beat":[0,1],"track":3}],"tracks":4}]])
    expect_success("${second_chart}\n")
elseif(CASE STREQUAL "wide_rows")
    run(to-qel "${FIXTURE_DIR}/wide-rows.sm")
    set(expected_err "qel-convert: warning: ${FIXTURE_DIR}/wide-rows.sm:10: 3 notes lie beyond the 4 columns of the "
                     "steps type \"dance-single\" and are left out (the first on this line)\n")
    string(CONCAT expected_err ${expected_err})
    set(expected_out [[{"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[2,1],"track":1}],"tracks":4}]])
    if(NOT status EQUAL 0 OR NOT out STREQUAL "${expected_out}\n" OR NOT err STREQUAL "${expected_err}")
        message(FATAL_ERROR "expected exit 0, the chart data and one warning; got exit ${status}\n"
                            "stdout:\n${out}\nstderr:\n${err}")
    endif()
elseif(CASE STREQUAL "not_a_file")
    run(to-qel /dev/zero)  # would never end if it were read
    expect_failure("/dev/zero" "not a regular file")
    run(to-qel .)
    expect_failure("is a folder")
    run(to-sm /dev/zero --meter 1 --style single)
    expect_failure("/dev/zero" "not a regular file")
elseif(CASE STREQUAL "stats_text")
    # Chart 1 at 120 BPM: a tap on beat 0, a hold from beat 1 to 3 and a tap
    # on beat 3; the hold's tail ends the chart at 1.5 s.
    run(stats two-charts.sm)
    expect_success([[notes:             3
jumps:             0
hands:             0
holds:             1
rolls:             0
mines:             0
measures:          1
breakdown:         none
seconds:           1.500
peak nps:          1.500
notes per measure: 3
notes per second:  1.500
]])
elseif(CASE STREQUAL "stats_json")
    run(stats two-charts.sm --json --chart 2)
    string(CONCAT expected_out [[{"notes":1,"jumps":[0,0],"hands":[0,0],"holds":0,"rolls":0,"mines":1,"measures":1,]]
                               [["breakdown":"","notes_per_measure":[1],"seconds":1.0,"notes_per_second":[0.5],]]
                               [["peak_nps":0.5}]] "\n")
    expect_success("${expected_out}")
elseif(CASE STREQUAL "stats_chart_data")
    # Chart data has no timing: no figures in seconds. It has a second
    # player, so jumps and hands are given per player.
    run(stats chart.json)
    expect_success([[notes:             3
jumps:             0 (player 1), 0 (player 2)
hands:             0 (player 1), 0 (player 2)
holds:             1
rolls:             0
mines:             1
measures:          1
breakdown:         none
notes per measure: 3
]])
    run(stats chart.json --json)
    string(CONCAT expected_out [[{"notes":3,"jumps":[0,0],"hands":[0,0],"holds":1,"rolls":0,"mines":1,"measures":1,]]
                               [["breakdown":"","notes_per_measure":[3]}]] "\n")
    expect_success("${expected_out}")
elseif(CASE STREQUAL "stats_errors")
    file(WRITE "${WORK_DIR}/bad-bpms.sm" "#BPMS:0=120,4=fast;
#NOTES:dance-single::Easy:1::1000
;
")
    run(stats "${WORK_DIR}/bad-bpms.sm")
    expect_failure("bad-bpms.sm: #BPMS: entry 2 (\"4=fast\"): \"fast\" is not a decimal number")
    run(stats negative-beat.json --json)
    expect_failure("negative-beat.json: the tap at beat -1 column 0 lies before beat 0")
    run(stats chart.json --chart 2)
    expect_failure("chart.json: chart data holds one chart, there is no chart 2")
    run(stats two-charts.sm --chart 3)
    expect_failure("two-charts.sm" "no chart 3")
    run(stats bad.json)
    expect_failure("bad.json" "not valid JSON")
    run(stats nowhere.sm)
    expect_failure("nowhere.sm" "cannot open")
elseif(CASE STREQUAL "stats_corpus")
    # Every chart of every corpus file gives its figures; the only failures
    # allowed are a chart the reader cannot read (as to-qel) and the end of
    # the file's charts.
    file(GLOB corpus_files "${CORPUS_DIR}/*.sm")
    set(charts 0)
    foreach(corpus_file IN LISTS corpus_files)
        foreach(number RANGE 1 100)
            run(stats "${corpus_file}" --chart ${number} --json)
            if(status EQUAL 1 AND err MATCHES "no chart( ${number})?\n$")
                break()
            elseif(status EQUAL 1 AND err MATCHES "chart ${number} cannot be read")
                continue()
            endif()
            expect_success("${out}")
            string(JSON measures GET "${out}" measures)
            string(JSON listed LENGTH "${out}" notes_per_measure)
            if(NOT measures EQUAL listed)
                message(FATAL_ERROR "${corpus_file} chart ${number}: ${measures} measures, ${listed} listed")
            endif()
            math(EXPR charts "${charts} + 1")
        endforeach()
    endforeach()
    if(charts LESS 100)
        message(FATAL_ERROR "only ${charts} charts of the corpus were read")
    endif()
elseif(CASE STREQUAL "out_of_memory" AND SANITIZED)
    message(STATUS "skipped: sanitizers reserve more address space than the limit")
elseif(CASE STREQUAL "out_of_memory")
    string(REPEAT "1000\n0100\n0010\n0001\n" 1300000 rows)
    file(WRITE "${WORK_DIR}/cli-big.sm" "#NOTES:dance-single::Easy:1::\n${rows};\n")
    foreach(kib 30000 60000)
        execute_process(COMMAND sh -c "ulimit -v ${kib} && exec \"$0\" to-qel \"$1\"" "${QEL_CONVERT}"
                                "${WORK_DIR}/cli-big.sm"
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
        expect_failure("cli-big.sm: not enough memory to read")
    endforeach()
    file(REMOVE "${WORK_DIR}/cli-big.sm")
else()
    message(FATAL_ERROR "unknown case '${CASE}'")
endif()
