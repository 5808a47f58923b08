// SPDX-License-Identifier: MIT
#include "runtimedir.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

namespace platform {

// Keeps a non-empty value; otherwise names a directory after the effective user, which is root
// under plain sudo, or after the bare id, as in runtime-1000, without a passwd entry.
void setRuntimeDirIfUnset() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const passwd *user = getpwuid(geteuid());
    const QString name =
        user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
    qputenv("XDG_RUNTIME_DIR",
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + name));
}

}  // namespace platform
