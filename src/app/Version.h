#pragma once

#include <QString>

namespace quorvel {

// The version the application shows and its reports name: the CMake project's.
inline const QString ApplicationVersion = QStringLiteral(QUORVEL_VERSION);

}  // namespace quorvel
