set(MOTION_TWEEN_SOURCES
  tween_ease.cpp
  tween.cpp
  tween_shake.cpp
  tween_system.cpp)
