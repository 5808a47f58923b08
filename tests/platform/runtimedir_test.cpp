// SPDX-License-Identifier: MIT
// The runtime directory named for programs started outside a login session.
#include "runtimedir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace {

// A Qt message handler is a plain function and cannot capture, so it finds its list here. The
// pointer must be set before collect is installed.
QStringList *g_messages = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &message) {
    g_messages->append(message);
}

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body changes it. Only the name's
    // pointer is kept, so the string must outlive the object, as a literal does.
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        // Keeps a variable that was set but empty apart from one that was not set at all.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

}  // namespace

TEST(RuntimeDir, UnsetGetsQtsOwnFallbackWithoutAWarning) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Sends the fallback directory into temp. Being declared after temp, it is undone before the
    // directory is removed.
    const ScopedEnv tmpdir("TMPDIR", temp.path().toLocal8Bit());
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);

    platform::setRuntimeDirIfUnset();
    QStringList messages;
    g_messages = &messages;
    // Installed only around the lookup, where Qt would warn about a missing or unsuitable
    // directory, and taken out again while messages still exists.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString expected = temp.path() + QStringLiteral("/runtime-") +
                             QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    EXPECT_EQ(location, expected);
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected);
    const QFileInfo dir(expected);
    EXPECT_TRUE(dir.isDir());
    // Masks out the owner's bits: group and others must have no access at all.
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                   QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
}

TEST(RuntimeDir, ASessionsOwnDirectoryIsKept) {
    // Only the string is compared, so the directory need not exist.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray("/run/user/4242"));
    platform::setRuntimeDirIfUnset();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/4242"));
}
