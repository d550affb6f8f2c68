#pragma once
// Small records the project-file library exports for its users: a named
// controller entry, and two markers for a main project and a controller
// module that carry no data.

#include <QString>

class CVRKPLCList {
 public:
  CVRKPLCList(const QString& name, int series, int index, const QString& note)
      : name_(name), series_(series), index_(index), note_(note) {}

  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  int GetSeries() const { return series_; }
  void SetSeries(int series) { series_ = series; }
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  QString GetNote() const { return note_; }
  void SetNote(const QString& note) { note_ = note; }

 private:
  QString name_;
  int series_;
  int index_;
  QString note_;
};

class CVRKMainProject {};

class CVRKPLCModule {};
