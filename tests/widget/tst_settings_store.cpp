#include "platform/QtSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace orvel;

namespace {

// The settings file is cached inside a process; a second process reads what is on disk.
// "--print KEY" prints the stored text as hex, or "absent".
int PrintSetting(const char* key) {
    QtSettingsStore store;
    const auto v = store.Get(key);
    if (!v)
        std::puts("absent");
    else
        std::puts(QByteArray::fromStdString(*v).toHex().constData());
    return 0;
}

std::string Utf8(char32_t c) {
    return QString::fromUcs4(&c, 1).toStdString();
}

} // namespace

class tst_settings_store : public QObject {
    Q_OBJECT

    // What a fresh process reads for key.
    QByteArray ReadInChild(const QString& key) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print"), key});
        if (!p.waitForFinished(30000)) return "timeout";
        return p.readAllStandardOutput().trimmed();
    }

private slots:
    void init() {
        // ctest gives the test its own XDG_CONFIG_HOME; start every case from an empty store.
        const QString dir =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/OrvelBS";
        QDir(dir).removeRecursively();
    }

    void textsComeBackExactly_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("separators") << QByteArray("a=b;c,d#e[f]g");
        QTest::newRow("a list look-alike") << QByteArray("1, 2");
        QTest::newRow("backslashes") << QByteArray("C:\\Programme\\OrvelBS\\x.dat\\");
        QTest::newRow("quotes") << QByteArray("\"quoted\" 'single' \"");
        QTest::newRow("spaces") << QByteArray("  leading and trailing  ");
        QTest::newRow("only blanks") << QByteArray(" \t ");
        QTest::newRow("line breaks") << QByteArray("one\ntwo\r\nthree\r");
        QTest::newRow("at signs") << QByteArray("@ByteArray(x)");
        QTest::newRow("variant look-alike") << QByteArray("@Variant(\\0\\0\\0\\x7f)");
        QTest::newRow("section look-alike") << QByteArray("[Einstellungen]\nZeit=5");
        QTest::newRow("german") << QByteArray("Größe ändern: 0,5 µs ß €");
        QTest::newRow("nul inside") << QByteArray("a\0b", 3);
        QTest::newRow("argon2 hash")
            << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo");
        std::string all;
        for (char32_t c = 0; c <= 0xFF; ++c) all += Utf8(c);
        QTest::newRow("every code 0 to 255") << QByteArray::fromStdString(all);
        for (char32_t c = 0; c <= 0xFF; ++c) {
            std::string one = " ";
            one += Utf8(c);
            one += 'x';
            one += Utf8(c);
            QTest::newRow(qPrintable(QStringLiteral("code %1").arg(uint(c))))
                << QByteArray::fromStdString(one);
        }
    }
    void textsComeBackExactly() {
        QFETCH(QByteArray, text);
        const std::string written = text.toStdString();
        QtSettingsStore store;
        QVERIFY(store.Set("Passwort", written));
        QVERIFY(store.Set("Datei", "/tmp/x.dat"));
        const auto same = store.Get("Passwort");
        QVERIFY(same.has_value());
        QCOMPARE(QByteArray::fromStdString(*same).toHex(), text.toHex());
        QCOMPARE(ReadInChild("Passwort"), text.toHex());
        QCOMPARE(ReadInChild("Datei"), QByteArray("/tmp/x.dat").toHex());
    }

    void absentKeyStaysAbsent() {
        QtSettingsStore store;
        QVERIFY(!store.Get("Zeit").has_value());
        QVERIFY(store.Set("Masse", "5E+25"));
        QVERIFY(!store.Get("Zeit").has_value());
        QCOMPARE(ReadInChild("Zeit"), QByteArray("absent"));
        QCOMPARE(ReadInChild("Masse"), QByteArray("5E+25").toHex());
    }

    void storedInTheUsersConfigFolder() {
        QtSettingsStore store;
        QVERIFY(store.Set("Anzahl", "100"));
        QFile f(qEnvironmentVariable("XDG_CONFIG_HOME") + "/OrvelBS/OrvelBS.conf");
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray content = f.readAll();
        QVERIFY(content.contains("[Einstellungen]"));
        QVERIFY(content.contains("Anzahl=100"));
    }

    void keysAreCaseSensitive() {
        QtSettingsStore store;
        QVERIFY(store.Set("rotieren", "True"));
        QVERIFY(!store.Get("Rotieren").has_value());
        QCOMPARE(ReadInChild("rotieren"), QByteArray("True").toHex());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--print") == 0) {
        QCoreApplication app(argc, argv);
        return PrintSetting(argv[2]);
    }
    QCoreApplication app(argc, argv);
    tst_settings_store t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settings_store.moc"
