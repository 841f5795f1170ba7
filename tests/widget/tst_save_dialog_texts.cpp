#include "forms/ObjectFileChoice.h"
#include "platform/Locale.h"
#include "platform/QtSaveFileDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace orvel;

// The object file's save dialog where the locale is C (as the tests run): German like the
// rest of the program, its file list's columns, types, sizes and dates included.
class tst_save_dialog_texts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseGermanTexts(); }

    void fileListIsGerman() {
        QCOMPARE(QLocale::system().name(), QStringLiteral("C")); // what the fault needs
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"wolke.dat", "OrvelBS.dat"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 1000; ++i) f.write(QByteArray::fromHex("00ff7f")); // no known kind
        }
        QtSaveFileDialog real(nullptr, /*nativeDialog=*/false);
        QStringList headers, row;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!view) {
                d->reject();
                return;
            }
            // The list is read in the background: wait until the file shows.
            QAbstractItemModel* model = view->model();
            QModelIndex file;
            (void)QTest::qWaitFor(
                [&] {
                    const QModelIndex root = view->rootIndex();
                    for (int r = 0; r < model->rowCount(root); ++r)
                        if (model->index(r, 0, root).data().toString() ==
                            QStringLiteral("wolke.dat"))
                            file = model->index(r, 0, root);
                    return file.isValid();
                },
                10000);
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                headers << model->headerData(c, Qt::Horizontal).toString();
                if (file.isValid()) row << file.siblingAtColumn(c).data().toString();
            }
            d->reject();
        });
        QVERIFY(!real.Ask(dir.path().toStdString(), "OrvelBS.dat", kObjectFileFilter));

        QCOMPARE(headers,
                 (QStringList{QStringLiteral("Name"), QString::fromUtf8("Größe"),
                              QStringLiteral("Typ"), QString::fromUtf8("Änderungsdatum")}));
        QCOMPARE(row.size(), 4);
        QCOMPARE(row[0], QStringLiteral("wolke.dat"));
        QCOMPARE(row[1], QStringLiteral("2,93 KiB"));  // the decimal comma
        QCOMPARE(row[2], QStringLiteral("unbekannt")); // a file of no known kind
        // German short date and time, as 25.12.26 11:42; no English month name.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                     .match(row[3])
                     .hasMatch(),
                 qPrintable(row[3]));
    }
};

QTEST_MAIN(tst_save_dialog_texts)
#include "tst_save_dialog_texts.moc"
