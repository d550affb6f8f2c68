#pragma once
// The initial update of a parameter form. The parameter window makes a form
// from its factory, sends it UM_PARAM_SET_DATALIST twice (0 with the
// CVRKParamData, 1 with the project's CVRKDeviceContainer) and then runs the
// initial update, which fills the form from the data. Found on the form with
// qobject_cast, which works across the plug-in boundary.

#include <QtPlugin>

class IVRKParamFormView {
 public:
  virtual ~IVRKParamFormView() = default;
  virtual void OnInitialUpdate() = 0;
};

#define IVRKParamFormView_iid "com.morvanex.Kelvarion.IVRKParamFormView/1.0"
Q_DECLARE_INTERFACE(IVRKParamFormView, IVRKParamFormView_iid)
