#pragma once
// What the motion pattern compiler asks of the object that owns a compile
// run: whether an action with a given number is in the motion action list.
// The parameter data and the MOTION form both answer it.

class MotionActionOwner {
 public:
  virtual ~MotionActionOwner() = default;

  // Nonzero when the action list holds an action with this number.
  virtual int IsExistActNum(int number) const = 0;
};
