#pragma once
// Text conversion between UTF-16 and the Korean code page (949), the
// multibyte form that project files, binary records and controller texts use.
//
// The conversion goes through iconv with a handle per thread; the process
// locale is never touched, so it is safe to call from any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// UTF-16 text to Korean multibyte text. Conversion stops at the first
// character the code page cannot represent; the converted part before it is
// returned. The result ends before the first zero byte.
QByteArray MultiByteFromWide(const QString& text);

// Korean multibyte text to UTF-16. The input ends at its first zero byte;
// conversion stops at the first invalid or incomplete multibyte sequence and
// the text decoded before it is returned. Plain ASCII is taken as it stands,
// without a copy of the bytes.
QString WideFromMultiByte(QByteArrayView bytes);
