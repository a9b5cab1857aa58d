set(MOTION_ANIMATION_SOURCES
  animation_clip.cpp
  animator_controller.cpp
  animator.cpp
  animator_system.cpp
  constraints.cpp
  animation_components.cpp)
