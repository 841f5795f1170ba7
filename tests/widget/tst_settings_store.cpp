#include "platform/QtSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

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
        // What the program writes reads the same with the desktop's own reader of the format.
        QSettings native(QSettings::NativeFormat, QSettings::UserScope, "OrvelBS", "OrvelBS");
        QCOMPARE(native.value("Einstellungen/Passwort").toString(), QString::fromUtf8(text));
        // And a file the desktop's writer made (an earlier version of the program) reads the
        // same through the store, but for texts with a NUL: that writer puts them in an
        // "@String(...)" form, which like every "@" form reads as the text in the line.
        if (text.contains('\0')) return;
        native.setValue("Einstellungen/Passwort", QString::fromUtf8(text));
        native.sync();
        QCOMPARE(ReadInChild("Passwort"), QString::fromUtf8(text).toUtf8().toHex());
    }

    // A file edited by hand: every value reads as the text in it, whatever the format would
    // otherwise make of commas and "@" forms, and stays so when the program writes the file.
    void handEditedValuesReadAsTheirText_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("decimal comma") << QByteArray("Zeit=0,5") << QByteArray("0,5");
        QTest::newRow("unquoted hash")
            << QByteArray("Passwort=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA")
            << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
        QTest::newRow("invalid marker")
            << QByteArray("Passwort=@Invalid()") << QByteArray("@Invalid()");
        QTest::newRow("byte array marker")
            << QByteArray("Passwort=@ByteArray(geheim)") << QByteArray("@ByteArray(geheim)");
        QTest::newRow("list") << QByteArray("Passwort=a, b") << QByteArray("a, b");
        QTest::newRow("path with comma")
            << QByteArray("Datei=/a,b/c.dat") << QByteArray("/a,b/c.dat");
        QTest::newRow("quoted") << QByteArray("Datei=\"/x, y.dat\"") << QByteArray("/x, y.dat");
        QTest::newRow("escapes") << QByteArray("Datei=caf\\xe9\\t.dat")
                                 << QByteArray("caf\xc3\xa9\t.dat");
        QTest::newRow("not UTF-8")
            << QByteArray("Datei=/tmp/caf\xe9\xff.dat") << QByteArray("/tmp/caf\xe9\xff.dat");
        QTest::newRow("blanks around") << QByteArray("Masse =  5E+25  ") << QByteArray("5E+25");
        QTest::newRow("doubled at") << QByteArray("Passwort=@@x") << QByteArray("@x");
        QTest::newRow("empty") << QByteArray("Passwort=") << QByteArray();
    }
    void handEditedValuesReadAsTheirText() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, text);
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + "/OrvelBS";
        QDir().mkpath(dir);
        QFile f(dir + "/OrvelBS.conf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Einstellungen]\n" + line + "\nAnzahl=7\n");
        f.close();
        const std::string key = line.left(line.indexOf('=')).trimmed().toStdString();
        QtSettingsStore store;
        QCOMPARE(QByteArray::fromStdString(store.Get(key).value_or("absent")).toHex(),
                 text.toHex());
        QCOMPARE(ReadInChild(QString::fromStdString(key)), text.toHex());
        QVERIFY(store.Set("Anzahl", "8")); // the whole file is written anew
        QCOMPARE(ReadInChild(QString::fromStdString(key)), text.toHex());
        QCOMPARE(ReadInChild("Anzahl"), QByteArray("8").toHex());
    }

    // The file holds the password's hash: it and its folder are the user's alone, also when
    // they were made before with the umask's looser modes.
    void fileAndFolderArePrivate() {
        const QByteArray dir =
            QFile::encodeName(qEnvironmentVariable("XDG_CONFIG_HOME") + "/OrvelBS");
        const mode_t old = ::umask(022);
        QtSettingsStore store;
        QVERIFY(store.Set("Passwort", "$argon2id$..."));
        struct stat st {};
        QCOMPARE(::stat(dir.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat((dir + "/OrvelBS.conf").constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        QCOMPARE(::chmod(dir.constData(), 0755), 0);
        QCOMPARE(::chmod((dir + "/OrvelBS.conf").constData(), 0644), 0);
        QVERIFY(store.Set("Anzahl", "5"));
        ::umask(old);
        QCOMPARE(::stat(dir.constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat((dir + "/OrvelBS.conf").constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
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

    void fileNameIsQSettingsOwn() {
        const QSettings s(QSettings::NativeFormat, QSettings::UserScope, "OrvelBS", "OrvelBS");
        QCOMPARE(QString::fromStdString(QtSettingsStore::FileName()), s.fileName());
    }

    // A file that turns bad while the program runs (replaced by one it may not read, or by a
    // FIFO) leaves the values read last in force: a stored password never reads as none.
    void aFileTurnedBadKeepsTheLastValues() {
        QtSettingsStore store;
        QVERIFY(store.Set("Passwort", "$argon2id$stored"));
        QCOMPARE(store.Get("Passwort").value_or("absent"), std::string("$argon2id$stored"));
        const QByteArray file = QFile::encodeName(QString::fromStdString(store.FileName()));
        QCOMPARE(::unlink(file.constData()), 0);
        QCOMPARE(::mkfifo(file.constData(), 0600), 0);
        QVERIFY(!store.Problem().empty());
        QCOMPARE(store.Get("Passwort").value_or("absent"), std::string("$argon2id$stored"));
        QVERIFY(!store.Set("Passwort", ""));
        QtSettingsStore fresh;
        QVERIFY(!fresh.Problem().empty());
        QCOMPARE(::unlink(file.constData()), 0);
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
