set(MOTION_TWEEN_SOURCES
  tween_material.cpp
  tween_ui.cpp
  tween_ease.cpp
  tween.cpp
  tween_shake.cpp
  tween_system.cpp)
