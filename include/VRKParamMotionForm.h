#pragma once
// The two questions the program asks the MOTION parameter form before it
// writes motion data to the controller. Found on the form with qobject_cast,
// which works across the plug-in boundary.

#include <QtPlugin>

class IVRKParamMotionForm {
 public:
  virtual ~IVRKParamMotionForm() = default;
  // 0 when an "Using Internal Device" option is checked without a device,
  // else 1; the program refuses the download on 0.
  virtual int CheckMotionDownDataOption() = 0;
  // Compiles the pattern list and, on success, stores the compiled data and
  // rebuilds the parameter image: 1, else 0.
  virtual int MakeMotionData() = 0;
};

#define IVRKParamMotionForm_iid "com.morvanex.Kelvarion.IVRKParamMotionForm/1.0"
Q_DECLARE_INTERFACE(IVRKParamMotionForm, IVRKParamMotionForm_iid)
