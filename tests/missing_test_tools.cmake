# Run by CTest in a build configured without the test tools: fails, naming them.
message(FATAL_ERROR "Tests are missing: install ${PACKAGES} "
                    "(apt-get install ${PACKAGES}) and configure the build again")
