# Stands in for a test whose programs are not installed (see ToolTests.cmake):
# fails, saying which ones and how to get them.
#   cmake -DTEST=name -DMISSING="a, b" -P missing-tool-test.cmake
message(FATAL_ERROR "${TEST} cannot run: ${MISSING} not installed. "
                    "Run scripts/install-deps, then configure again (./test does both).")
