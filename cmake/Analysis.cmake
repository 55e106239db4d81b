# Target helpers shared by every folder: one call per CMakeLists.txt.
#
#   analysis_library(<name> TIER core|gui|ui [QT_CORE] [QT_PRIVATE] SOURCES ... [SEPARATE ...]
#                    [DEPS ...] [PRIVATE_DEPS ...] [LIBS ...] [PRIVATE_LIBS ...] [QT ...]
#                    [NEVER_DEPS ...])
#       static library analysis_<name>; DEPS are other analysis_* libraries (by short or full
#       name), LIBS are external targets, QT extra Qt modules of the tier (Network, Xml, ...).
#       DEPS, LIBS and QT are public: the library's headers include them, so its users get them
#       too. PRIVATE_DEPS and PRIVATE_LIBS are used by the sources alone. Of the tier's Qt modules
#       Core, Gui and Widgets are public and the others (printing, OpenGL, multimedia) private;
#       QT_PRIVATE makes them all private, for a library whose headers include no Qt.
#       NEVER_DEPS are libraries it must not reach, directly or through any of its dependencies
#       (a configure error, checked with the tiers). The SOURCES are compiled a few at a time as
#       one unit (a unity build); SEPARATE sources, whose file-local names clash with another
#       source's, are compiled alone.
#   analysis_test(<name> SOURCES ... [SEPARATE ...] [DEPS ...] [LIBS ...] [LABELS ...] [QT_APP]
#                 [GUI_APP])
#       GoogleTest binary test_<name>, run by ctest in a few shards (ANALYSIS_CTEST_EACH_TEST: one
#       ctest test per GoogleTest test), each labelled test_<name> and LABELS (such as net: needs
#       the local test servers); QT_APP gives it a QApplication main, GUI_APP a QGuiApplication
#       main (for the gui tier's tests: fonts, images, GL). Its own code is compiled at
#       ANALYSIS_TEST_OPTIMIZATION.
#       The SOURCES are compiled a few at a time as one unit (a unity build): a file whose
#       file-local helpers share a name with another file's goes in SEPARATE, compiled alone.
#   analysis_script_test(<name> SCRIPT <file> [ARGS ...])
#       ctest test script_<name>: bash runs the script with the source folder and ARGS.
#   analysis_benchmark(<name> SOURCES ... [DEPS ...] [LIBS ...])
#       Google Benchmark program bench_<name> on analysis_bench_support; built, never run by ctest.
#   analysis_executable(<name> SOURCES ... [DEPS ...] [LIBS ...] [DEFINES ...] [OUTPUT_DIR dir])
#       program <name> in bin/ (or OUTPUT_DIR under the build folder).
#   analysis_fuzzer(<name> SOURCES ... [DEPS ...] [LIBS ...])
#       libFuzzer program fuzz_<name>; only with ANALYSIS_FUZZ, in a clang build of its own.
#   analysis_drawn_resources(<library> <name> TOOL <program>)
#       pictures drawn at build time and compiled into the library: the program (an
#       analysis_executable) is run as `<program> <folder> <name>` and writes its pictures and
#       <name>.qrc into <folder>; the library registers them with Q_INIT_RESOURCE(<name>).
#   analysis_precompile_headers()
#       called once after every folder is added: gives each test binary and each ui library
#       precompiled headers (with ANALYSIS_PRECOMPILED_HEADERS).

include_guard(GLOBAL)

set(ANALYSIS_TIER_RANK_core 0)
set(ANALYSIS_TIER_RANK_gui 1)
set(ANALYSIS_TIER_RANK_ui 2)

# Precompiled headers: system headers that most sources of a kind include, parsed once per target
# instead of once per source. System headers only, so that the precompiled header is the same in
# every checkout and the compiler cache reuses it and the objects of its users. Sources keep their
# own includes and compile the same without it.
set(ANALYSIS_PCH_STD <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(ANALYSIS_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(ANALYSIS_PCH_QT_GUI <QColor> <QImage> <QPainter> <QString>)
set(ANALYSIS_PCH_QT_WIDGETS ${ANALYSIS_PCH_QT_GUI} <QAction> <QApplication> <QCheckBox>
    <QComboBox> <QDialog> <QEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPointer>
    <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
# A target of fewer compiled units than this gains nothing from precompiling.
set(ANALYSIS_PCH_MIN_UNITS 3)
# Sources per unity unit: enough to share the headers' parsing, few enough to keep the build
# parallel and a change's recompile small.
set(ANALYSIS_UNITY_BATCH 8)

function(_analysis_full_name out short)
    if(short MATCHES "^analysis_")
        set(${out} "${short}" PARENT_SCOPE)
    else()
        set(${out} "analysis_${short}" PARENT_SCOPE)
    endif()
endfunction()

function(_analysis_common target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ANALYSIS_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The tier's Qt modules: those a header may show (public), and the rest (private).
function(_analysis_qt_for_tier public private tier qtcore)
    set(${private} "" PARENT_SCOPE)
    if(tier STREQUAL "core")
        if(qtcore)
            set(${public} Qt6::Core PARENT_SCOPE)
        else()
            set(${public} "" PARENT_SCOPE)
        endif()
    elseif(tier STREQUAL "gui")
        set(${public} Qt6::Core Qt6::Gui PARENT_SCOPE)
    else()
        set(${public} Qt6::Core Qt6::Gui Qt6::Widgets PARENT_SCOPE)
        set(${private} Qt6::PrintSupport Qt6::OpenGL Qt6::OpenGLWidgets Qt6::Multimedia
            Qt6::MultimediaWidgets PARENT_SCOPE)
    endif()
endfunction()

function(_analysis_full_names out)
    set(full_names "")
    foreach(d IN LISTS ARGN)
        _analysis_full_name(full ${d})
        list(APPEND full_names ${full})
    endforeach()
    set(${out} ${full_names} PARENT_SCOPE)
endfunction()

# A unity build compiles the sources a few at a time as one unit; the separate ones alone. Sets
# units_out to the number of units compiled.
function(_analysis_unity target units_out sources separate_sources)
    list(LENGTH sources units)
    list(LENGTH separate_sources separate)
    if(ANALYSIS_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ANALYSIS_UNITY_BATCH})
        set_source_files_properties(${separate_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        # g++ takes an included source for a header and warns of the types it declares in an
        # unnamed namespace (the tests' fixtures, file-local helpers) used by other types.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        math(EXPR units "(${units} + ${ANALYSIS_UNITY_BATCH} - 1) / ${ANALYSIS_UNITY_BATCH}")
    endif()
    math(EXPR units "${units} + ${separate}")
    # With more code in one unit, g++ 12 inlines std::string's copies deeper and reports
    # out-of-bounds, overlapping and over-long copies inside them that cannot happen (short
    # literals moved into strings); those reports are not about this code.
    if(ANALYSIS_UNITY_BUILD OR ANALYSIS_PRECOMPILED_HEADERS)
        set(gcc12 "$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>")
        foreach(warning IN ITEMS array-bounds restrict stringop-overread stringop-overflow)
            target_compile_options(${target} PRIVATE $<${gcc12}:-Wno-${warning}>)
        endforeach()
    endif()
    # A unity unit includes its sources by absolute path: __FILE__ (in every assertion) is made
    # relative to the checkout, so that the unit compiles the same in a clone elsewhere and the
    # compiler cache reuses it.
    target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
    set(${units_out} ${units} PARENT_SCOPE)
endfunction()

function(analysis_library name)
    cmake_parse_arguments(ARG "QT_CORE;QT_PRIVATE" "TIER"
        "SOURCES;SEPARATE;DEPS;PRIVATE_DEPS;LIBS;PRIVATE_LIBS;QT;NEVER_DEPS" ${ARGN})
    if(NOT ARG_TIER MATCHES "^(core|gui|ui)$")
        message(FATAL_ERROR "analysis_library(${name}): TIER must be core, gui or ui")
    endif()
    set(target analysis_${name})
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_SEPARATE})
    _analysis_common(${target})
    _analysis_unity(${target} units "${ARG_SOURCES}" "${ARG_SEPARATE}")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # Test- and benchmark-support libraries live under tests/ and bench/ and are included from
    # there.
    foreach(root IN ITEMS tests bench)
        string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/${root}/" under)
        if(under EQUAL 0)
            target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/${root})
        endif()
    endforeach()
    _analysis_full_names(deps ${ARG_DEPS})
    _analysis_full_names(private_deps ${ARG_PRIVATE_DEPS})
    _analysis_qt_for_tier(qt qt_private ${ARG_TIER} ${ARG_QT_CORE})
    foreach(m IN LISTS ARG_QT)
        if(ARG_TIER STREQUAL "core" AND NOT m MATCHES "^(Core|Network|Xml|Concurrent)$")
            message(FATAL_ERROR "${target}: a core library cannot use Qt ${m}")
        endif()
        list(APPEND qt Qt6::${m})
    endforeach()
    if(ARG_QT_PRIVATE)
        list(APPEND qt_private ${qt})
        set(qt "")
    endif()
    if(qt OR qt_private)
        # AUTORCC compiles a listed .qrc file into the library (see src/resources).
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    target_link_libraries(${target} PUBLIC ${deps} ${qt} ${ARG_LIBS})
    target_link_libraries(${target} PRIVATE ${private_deps} ${qt_private} ${ARG_PRIVATE_LIBS})
    set_property(GLOBAL APPEND PROPERTY ANALYSIS_LIBRARIES ${target})
    set_property(GLOBAL PROPERTY ANALYSIS_TIER_${target} ${ARG_TIER})
    set_property(GLOBAL PROPERTY ANALYSIS_UNITS_${target} ${units})
    # The tier check covers what the sources use as well as what the headers show.
    set_property(GLOBAL PROPERTY ANALYSIS_DEPS_${target} ${deps} ${private_deps})
    _analysis_full_names(never ${ARG_NEVER_DEPS})
    set_property(GLOBAL PROPERTY ANALYSIS_NEVER_DEPS_${target} ${never})
endfunction()

# Every analysis library that lib reaches through its public and private dependencies.
function(_analysis_reached out lib)
    set(reached "")
    set(pending ${lib})
    while(pending)
        list(POP_FRONT pending current)
        get_property(deps GLOBAL PROPERTY ANALYSIS_DEPS_${current})
        foreach(dep IN LISTS deps)
            if(NOT dep IN_LIST reached)
                list(APPEND reached ${dep})
                list(APPEND pending ${dep})
            endif()
        endforeach()
    endwhile()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# Called once after every folder is added: a library may depend only on its own tier or a lower
# one, and reaches none of its NEVER_DEPS.
function(analysis_check_tiers)
    get_property(libs GLOBAL PROPERTY ANALYSIS_LIBRARIES)
    foreach(lib IN LISTS libs)
        get_property(tier GLOBAL PROPERTY ANALYSIS_TIER_${lib})
        get_property(deps GLOBAL PROPERTY ANALYSIS_DEPS_${lib})
        foreach(dep IN LISTS deps)
            get_property(dtier GLOBAL PROPERTY ANALYSIS_TIER_${dep})
            if(NOT dtier)
                message(FATAL_ERROR "${lib} depends on ${dep}, which is not an analysis library")
            endif()
            if(ANALYSIS_TIER_RANK_${dtier} GREATER ANALYSIS_TIER_RANK_${tier})
                message(FATAL_ERROR
                    "${lib} (tier ${tier}) may not depend on ${dep} (tier ${dtier})")
            endif()
        endforeach()
        get_property(never GLOBAL PROPERTY ANALYSIS_NEVER_DEPS_${lib})
        if(never)
            _analysis_reached(reached ${lib})
            foreach(dep IN LISTS never)
                if(dep IN_LIST reached)
                    message(FATAL_ERROR "${lib} must not depend on ${dep}, even indirectly")
                endif()
            endforeach()
        endif()
    endforeach()
endfunction()

# One ctest test per GoogleTest test, each in a process of its own (ANALYSIS_CTEST_EACH_TEST).
function(_analysis_discover_tests target environment)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # The binary's name, so that a script can run whole binaries (ctest -L).
        PROPERTIES LABELS ${target}
        TIMEOUT 600)
    # gtest_discover_tests passes a list-valued property on as separate arguments, so only the
    # first variable would arrive; a script that ctest runs after the discovered tests are
    # defined sets the whole environment on them.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${script} "if(${target}_TESTS)\n"
        "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The binary as a few ctest tests, each running every n-th of its GoogleTest tests (GoogleTest's
# sharding): a Qt test process takes about a tenth of a second to start and to load its fonts,
# which one process per test paid 2,400 times. A shard per three sources, at most eight, keeps
# the large binaries spread over the cores. A failing shard prints the failed tests' output.
function(_analysis_shard_tests target environment)
    list(LENGTH ARGN sources)
    math(EXPR shards "(${sources} + 2) / 3")
    if(shards GREATER 8)
        set(shards 8)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(name ${target}/${index})
        add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${name} PROPERTIES
            LABELS ${target}
            ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
            TIMEOUT 1800)
    endforeach()
endfunction()

function(analysis_test name)
    cmake_parse_arguments(ARG "QT_APP;GUI_APP" "" "SOURCES;SEPARATE;DEPS;LIBS;LABELS" ${ARGN})
    set(target test_${name})
    add_executable(${target} ${ARG_SOURCES} ${ARG_SEPARATE})
    _analysis_common(${target})
    # The tests' own code is compiled with less optimisation than the libraries it tests: it is
    # half of all the code, and -O1 compiles it in half the time of -O3 (the libraries keep the
    # build type's level, so the code under test is what ships).
    if(ANALYSIS_TEST_OPTIMIZATION)
        target_compile_options(${target} PRIVATE ${ANALYSIS_TEST_OPTIMIZATION})
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    _analysis_full_names(deps ${ARG_DEPS})
    if(ARG_QT_APP)
        set(main analysis_test_main_qt)
    elseif(ARG_GUI_APP)
        set(main analysis_test_main_gui)
    else()
        set(main GTest::gtest_main)
    endif()
    set(libs ${ARG_LIBS})
    list(TRANSFORM libs REPLACE "^Qt6::Test$" analysis_qt_test)
    target_link_libraries(${target} PRIVATE ${deps} ${libs} ${main} GTest::gtest GTest::gmock)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    _analysis_unity(${target} units "${ARG_SOURCES}" "${ARG_SEPARATE}")
    # The precompiled headers follow the Qt modules, known once every library is defined.
    set_property(GLOBAL APPEND PROPERTY ANALYSIS_TESTS ${target})
    set_property(GLOBAL PROPERTY ANALYSIS_UNITS_${target} ${units})
    set_property(GLOBAL PROPERTY ANALYSIS_TEST_DEPS_${target} ${deps})
    set(qt "")
    if(ARG_QT_APP)
        set(qt Widgets)
    elseif(ARG_GUI_APP)
        set(qt Gui)
    endif()
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^Qt6::(Gui|Widgets|Test)$")
            list(APPEND qt ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY ANALYSIS_TEST_QT_${target} ${qt})
    set(environment "QT_QPA_PLATFORM=offscreen;ANALYSIS_SOURCE_DIR=${PROJECT_SOURCE_DIR};ANALYSIS_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(ANALYSIS_CTEST_EACH_TEST)
        _analysis_discover_tests(${target} "${environment}")
    else()
        _analysis_shard_tests(${target} "${environment}" ${ARG_SOURCES} ${ARG_SEPARATE})
    endif()
    # The folder's labels (net, office) reach every test of the binary.
    if(ARG_LABELS)
        set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABELS})
    endif()
endfunction()

# A test written as a script: ctest runs it with bash and the source folder as its first argument;
# it passes when the script ends with status 0.
function(analysis_script_test name)
    cmake_parse_arguments(ARG "" "SCRIPT" "ARGS" ${ARGN})
    if(NOT ARG_SCRIPT)
        message(FATAL_ERROR "analysis_script_test(${name}): SCRIPT is missing")
    endif()
    find_program(ANALYSIS_BASH bash REQUIRED)
    add_test(NAME script_${name}
        COMMAND ${ANALYSIS_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT} ${PROJECT_SOURCE_DIR}
            ${ARG_ARGS})
    set_tests_properties(script_${name} PROPERTIES LABELS scripts TIMEOUT 120)
endfunction()

# Every benchmark links the shared support (bench/support): its temporary program folder and the
# reporting of each result beside its reference.
function(analysis_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    _analysis_common(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    _analysis_full_names(deps ${ARG_DEPS})
    target_link_libraries(${target} PRIVATE ${deps} ${ARG_LIBS} analysis_bench_support
        benchmark::benchmark)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

function(analysis_executable name)
    cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;DEPS;LIBS;DEFINES" ${ARGN})
    if(NOT ARG_OUTPUT_DIR)
        set(ARG_OUTPUT_DIR bin)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    _analysis_common(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    _analysis_full_names(deps ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${deps} ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ARG_OUTPUT_DIR})
    if(ARG_LIBS MATCHES "Qt6::")
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# A fuzz target: the configuration (scripts/fuzz) compiles everything with clang and
# -fsanitize=fuzzer-no-link; the target adds libFuzzer's main.
function(analysis_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
    if(NOT ANALYSIS_FUZZ)
        message(FATAL_ERROR "analysis_fuzzer(${name}): fuzz targets need ANALYSIS_FUZZ=ON")
    endif()
    set(target fuzz_${name})
    analysis_executable(${target} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} LIBS ${ARG_LIBS}
        OUTPUT_DIR tests/fuzz)
    # The targets share a few helpers of their folder ("fuzz/...").
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()

function(analysis_drawn_resources library name)
    cmake_parse_arguments(ARG "" "TOOL" "" ${ARGN})
    if(NOT ARG_TOOL)
        message(FATAL_ERROR "analysis_drawn_resources(${library} ${name}): TOOL is missing")
    endif()
    _analysis_full_name(target ${library})
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
    # The program is a target: its name stands for its file, and a change of its code draws
    # the pictures again.
    add_custom_command(
        OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${ARG_TOOL}> ${folder} ${name}
        COMMAND Qt6::rcc --name ${name} --output ${source} ${folder}/${name}.qrc
        DEPENDS ${ARG_TOOL}
        COMMENT "Drawing the pictures of ${name}"
        VERBATIM)
    set_source_files_properties(${source} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${source})
endfunction()

# Called once after every folder is added (a test's libraries may be defined after it): each test
# binary precompiles the standard library's, GoogleTest's and, where it uses them, Qt's headers;
# each ui library the standard library's and Qt's.
function(analysis_precompile_headers)
    if(NOT ANALYSIS_PRECOMPILED_HEADERS)
        return()
    endif()
    get_property(libs GLOBAL PROPERTY ANALYSIS_LIBRARIES)
    foreach(lib IN LISTS libs)
        get_property(tier GLOBAL PROPERTY ANALYSIS_TIER_${lib})
        get_property(units GLOBAL PROPERTY ANALYSIS_UNITS_${lib})
        if(tier STREQUAL "ui" AND units GREATER_EQUAL ANALYSIS_PCH_MIN_UNITS)
            target_precompile_headers(${lib} PRIVATE ${ANALYSIS_PCH_STD} ${ANALYSIS_PCH_QT_WIDGETS})
        endif()
    endforeach()
    get_property(tests GLOBAL PROPERTY ANALYSIS_TESTS)
    foreach(test IN LISTS tests)
        get_property(units GLOBAL PROPERTY ANALYSIS_UNITS_${test})
        if(units LESS ANALYSIS_PCH_MIN_UNITS)
            continue()
        endif()
        get_property(qt GLOBAL PROPERTY ANALYSIS_TEST_QT_${test})
        get_property(deps GLOBAL PROPERTY ANALYSIS_TEST_DEPS_${test})
        # A library's tier covers its own dependencies' (analysis_check_tiers).
        foreach(dep IN LISTS deps)
            get_property(tier GLOBAL PROPERTY ANALYSIS_TIER_${dep})
            if(tier STREQUAL "ui")
                list(APPEND qt Widgets)
            elseif(tier STREQUAL "gui")
                list(APPEND qt Gui)
            endif()
        endforeach()
        set(headers ${ANALYSIS_PCH_STD} ${ANALYSIS_PCH_GTEST})
        if("Widgets" IN_LIST qt)
            list(APPEND headers ${ANALYSIS_PCH_QT_WIDGETS})
        elseif("Gui" IN_LIST qt)
            list(APPEND headers ${ANALYSIS_PCH_QT_GUI})
        endif()
        if("Test" IN_LIST qt)
            list(APPEND headers <QTest>)
        endif()
        target_precompile_headers(${test} PRIVATE ${headers})
    endforeach()
endfunction()
