# Builds the release engine for tools that expect make, such as OpenBench:
#   make                  builds ./tarvex
#   make EXE=/some/path   builds the engine there
# CXX chooses the compiler. The build itself is CMake's, in build-make/.
EXE ?= tarvex
BUILD_DIR := build-make

.PHONY: all clean
all:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) --target tarvex -j
	cp $(BUILD_DIR)/tarvex $(EXE)

clean:
	rm -rf $(BUILD_DIR)
