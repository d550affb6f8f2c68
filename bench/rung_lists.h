#pragma once
// The rungs of many contacts of the benchmarks of the converter, the
// rebuilder, the open-time check and the project file, as instruction lists
// the controller may hand back: an interlock chain written LOAD, OR, AND,
// OR, ..., the same chain written with one-contact blocks joined by ORL and
// ANDL, a rung of nested branches of a given width, programs made of these
// three, and tall rungs of branches: boxes behind joins, and outputs.

#include <QLatin1Char>
#include <QString>
#include <QStringList>

namespace kv::bench {

enum class Shape { kInterlock, kJoins, kNested, kBoxes, kOutputs };

inline QString Contact(int n) {
  // Eight inputs and relays enough that a rung reads no device twice in a row.
  return n % 2 == 0 ? QStringLiteral("X%1").arg(n % 8, 4, 10, QLatin1Char('0'))
                    : QStringLiteral("M%1").arg(n % 200, 4, 10, QLatin1Char('0'));
}

// An interlock chain of n contacts: LOAD a, OR b, AND c, OR d, ...
inline QStringList Interlock(int n, int coil) {
  QStringList list{QStringLiteral("LOAD ") + Contact(0)};
  for (int i = 1; i < n; ++i) list << (i % 2 == 1 ? QStringLiteral("OR ") : QStringLiteral("AND ")) + Contact(i);
  list << QStringLiteral("OUT Y%1").arg(coil % 8, 4, 10, QLatin1Char('0'));
  return list;
}

// The same chain with one-contact blocks: LOAD a, LOAD b, ORL, LOAD c, ANDL, ...
inline QStringList Joins(int n, int coil) {
  QStringList list{QStringLiteral("LOAD ") + Contact(0)};
  for (int i = 1; i < n; ++i)
    list << QStringLiteral("LOAD ") + Contact(i) << (i % 2 == 1 ? QStringLiteral("ORL") : QStringLiteral("ANDL"));
  list << QStringLiteral("OUT Y%1").arg(coil % 8, 4, 10, QLatin1Char('0'));
  return list;
}

// A rung of nested branches `columns` columns wide: in series, pieces of
// four columns and four lines, ((((a AND b) OR c) AND d) OR e) AND f ... as
// a group nested three deep; then two coils behind MPUSH and MPOP.
inline QStringList Nested(int columns, int coil) {
  QStringList list;
  int n = 0;
  const auto next = [&n] { return Contact(n++); };
  const auto coilOf = [](int k) { return QStringLiteral("OUT Y%1").arg(k % 8, 4, 10, QLatin1Char('0')); };
  const int pieces = (columns - 2) / 4;
  for (int p = 0; p < pieces; ++p) {
    list << QStringLiteral("LOAD ") + next();
    for (int depth = 0; depth < 3; ++depth) {
      list << QStringLiteral("AND ") + next();
      list << QStringLiteral("OR ") + next();
    }
    if (p > 0) list << QStringLiteral("ANDL");
  }
  list << QStringLiteral("AND ") + next();
  list << QStringLiteral("MPUSH") << coilOf(coil) << QStringLiteral("MPOP");
  list << QStringLiteral("AND ") + next();
  list << coilOf(coil + 1);
  return list;
}

// Boxes behind joins in branches: LOAD a, then for every two contacts a
// branch (MPUSH the first, MLOAD the others) of LOAD b, OR c, ANDL and a box,
// MOV and TON in turn; MPOP and a coil last.
inline QStringList Boxes(int contacts, int coil) {
  QStringList list{QStringLiteral("LOAD ") + Contact(0)};
  int n = 1;
  for (int p = 0; n + 2 <= contacts; ++p) {
    list << (p == 0 ? QStringLiteral("MPUSH") : QStringLiteral("MLOAD")) << QStringLiteral("LOAD ") + Contact(n);
    list << QStringLiteral("OR ") + Contact(n + 1) << QStringLiteral("ANDL");
    n += 2;
    if (p % 2 == 0) {
      list << QStringLiteral("MOV D%1 D%2")
                  .arg(p % 100, 4, 10, QLatin1Char('0'))
                  .arg((p + 1) % 100, 4, 10, QLatin1Char('0'));
    } else {
      list << QStringLiteral("TON T%1 100").arg(p % 100, 4, 10, QLatin1Char('0'));
    }
  }
  if (n > 1) list << QStringLiteral("MPOP");
  list << QStringLiteral("OUT Y%1").arg(coil % 8, 4, 10, QLatin1Char('0'));
  return list;
}

// Outputs in branches under one contact: LOAD a, then a branch (MPUSH the
// first, MLOAD the others) of one contact and a coil for every further
// contact; MPOP and a coil last.
inline QStringList Outputs(int contacts, int coil) {
  QStringList list{QStringLiteral("LOAD ") + Contact(0)};
  for (int p = 1; p < contacts; ++p) {
    list << (p == 1 ? QStringLiteral("MPUSH") : QStringLiteral("MLOAD")) << QStringLiteral("AND ") + Contact(p);
    list << QStringLiteral("OUT Y%1").arg((coil + p) % 8, 4, 10, QLatin1Char('0'));
  }
  list << QStringLiteral("MPOP") << QStringLiteral("OUT Y%1").arg(coil % 8, 4, 10, QLatin1Char('0'));
  return list;
}

inline QStringList Rung(Shape shape, int size, int coil) {
  switch (shape) {
    case Shape::kInterlock: return Interlock(size, coil);
    case Shape::kJoins: return Joins(size, coil);
    case Shape::kNested: return Nested(size, coil);
    case Shape::kBoxes: return Boxes(size, coil);
    case Shape::kOutputs: return Outputs(size, coil);
  }
  return {};
}

// Rungs of the three shapes (40 and 20 contacts, 40 and 20 columns) in
// turn, until they take `lines` ladder lines, then END.
inline QStringList ManyRungs(int lines) {
  QStringList list;
  int used = 0;
  for (int r = 0; used < lines; ++r) {
    const Shape shape = static_cast<Shape>(r % 3);
    const int size = r % 2 == 0 ? 40 : 20;
    list << Rung(shape, size, r);
    // Lines each shape draws: a line for every OR of a chain, four for a
    // nested rung and one for its second coil.
    used += shape == Shape::kNested ? 5 : size / 2 + 1;
  }
  list << QStringLiteral("END");
  return list;
}

}  // namespace kv::bench
