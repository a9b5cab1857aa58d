orvane_test(platform_tween_test
  SOURCES tween_ease_test.cpp tween_system_test.cpp tween_material_test.cpp
  DEPS engine_motion)
