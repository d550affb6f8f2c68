#pragma once
// What every edit of a program must leave standing, read from an open
// project (no window needed):
//  - the ladder has one END line and nothing below it (no cell, no rung
//    comment), and the instruction list ends with END, its only one;
//  - every instruction made from cells names the place of its first cell
//    (a save writes it, the open binds the instruction there again);
//  - the ladder and the list are one program: the open-time check of a
//    project file (kv::CheckProgramAgreement) finds them in agreement;
//  - every rung of contacts, NOT cells, links and coils computes what its
//    instructions compute, for every combination of its inputs (the
//    drawing's power flow and a stack machine that runs the list, the
//    judges of ladder_editor/testing/rung_power_flow.h); rungs with other
//    cells, and rungs the list holds as not convertible, are left to the
//    agreement check.
//
//   const QString fault = kv::testing::ProgramFault(project);
//   EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();

#include <QString>
#include <QStringList>

class CVRKDocEntity;

namespace kv::testing {

// Empty when the program holds together; else the first fault found.
QString ProgramFault(const CVRKDocEntity* project);

// The rungs as lines of the grid and as the list's instruction texts, for
// reading a fault: "lines a-b: TEXT, TEXT, ..." a rung, "line a: ; text" a
// rung comment.
QStringList ProgramRungs(const CVRKDocEntity* project);

// The input devices whose contacts ProgramFault runs through every
// combination (the devices an edit-sequence draws its contacts from).
const QStringList& JudgedInputDevices();

}  // namespace kv::testing
