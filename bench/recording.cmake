# The recording screens: CPU time of a 300-s resting recording on the
# simulator through the main window (needs a display). Run:
#   xvfb-run -a build/bench/recording_bench 7
add_executable(recording_bench RecordingBench.cpp)
target_link_libraries(recording_bench PRIVATE screens app testfixtures)
