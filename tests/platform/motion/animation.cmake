orvane_test(platform_animation_test
  SOURCES
    animator_test.cpp
    constraints_test.cpp
  DEPS engine_motion)
