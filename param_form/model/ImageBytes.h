/*
 * Writes and reads 16- and 32-bit unsigned values at a byte address in a fixed big- or
 * little-endian order, whatever the host's own order. The address needs no alignment, but the
 * caller must guarantee two or four accessible bytes there.
 */
#pragma once
// Byte order of the parameter image's and the slot blocks' fields.

#include <QtEndian>

namespace kv::param_bytes {

inline void PutBE16(char* at, quint16 value) { qToBigEndian<quint16>(value, at); }
inline void PutBE32(char* at, quint32 value) { qToBigEndian<quint32>(value, at); }
inline void PutLE16(char* at, quint16 value) { qToLittleEndian<quint16>(value, at); }
inline void PutLE32(char* at, quint32 value) { qToLittleEndian<quint32>(value, at); }
inline quint16 GetBE16(const char* at) { return qFromBigEndian<quint16>(at); }
inline quint32 GetBE32(const char* at) { return qFromBigEndian<quint32>(at); }
inline quint16 GetLE16(const char* at) { return qFromLittleEndian<quint16>(at); }
inline quint32 GetLE32(const char* at) { return qFromLittleEndian<quint32>(at); }

}  // namespace kv::param_bytes
