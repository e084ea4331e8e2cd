// Names and paths as bytes and as text: every byte string survives the trip to text and back.
#include "PathText.h"

#include <QFile>
#include <QTest>

// Qt Test runs each test slot once for every row of the slot with the same name plus "_data". The
// pairs are tied by name only, so both have to be renamed together.
class PathTextTest : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void join_data();
    void join();
    void clean_data();
    void clean();
};

// `plainUtf8` is true where the bytes are well-formed UTF-8 and false where the text needs escapes
// to carry them.
void PathTextTest::roundTrip_data()
{
    // The names and types of the columns must match the QFETCH lines in roundTrip, and each row
    // gives its values in this order.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plainUtf8");
    QTest::newRow("ASCII") << QByteArray("/tmp/model.mdl") << true;
    // The literal is split because a hex escape takes in every hex digit after it: the "c" of
    // "cke" would become part of "\xbc".
    QTest::newRow("UTF-8") << QByteArray("/tmp/Br\xc3\xbc"
                                         "cke.mdl")
                           << true;
    QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x93\x81.mdl") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9.mdl") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80"
                                                     "b")
                                       << false;
    QTest::newRow("truncated sequence") << QByteArray("a\xc3") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xb2\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // Built on the spot from the 128 bytes 0x80 to 0xFF. The counter is an int so that it can pass
    // 0xFF and end the loop.
    QTest::newRow("every high byte") << [] {
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b)
            all.append(char(b));
        return all;
    }() << false;
}

// The last loop lets surrogates through for well-formed rows, because a real four-byte character
// is a pair of them in UTF-16: "\xf0\x9f\x93\x81" is D83D DCC1. In the other rows a surrogate
// could only be an escape.
void PathTextTest::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plainUtf8);
    const QString text = paths::TextFromBytes(bytes);
    // This must hold for every row, or a file with such a name could not be opened again from its
    // text.
    QCOMPARE(paths::BytesFromText(text), bytes);
    QCOMPARE(paths::TextCarriesBytes(bytes), plainUtf8);
    if (plainUtf8)
        QCOMPARE(text, QFile::decodeName(bytes));
    // Text the toolkit made from UTF-8 converts the same way as with the toolkit.
    QCOMPARE(paths::BytesFromText(QFile::decodeName("plain.mdl")), QByteArray("plain.mdl"));
    // What is shown never holds the escapes.
    for (const QChar c : paths::DisplayText(bytes))
        QVERIFY(!c.isSurrogate() || plainUtf8);
}

// The separator is added only where the folder does not already end in one, as the root does.
void PathTextTest::join_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("joined");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/a.mdl");
    QTest::newRow("folder") << QByteArray("/tmp") << QByteArray("/tmp/a.mdl");
    QTest::newRow("folder with separator") << QByteArray("/tmp/") << QByteArray("/tmp/a.mdl");
}

void PathTextTest::join()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, joined);
    QCOMPARE(paths::Join(folder, "a.mdl"), joined);
}

// Only the relative and the empty path draw on the base that clean() passes; the others start at
// the root and ignore it.
void PathTextTest::clean_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("clean");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    QTest::newRow("many separators") << QByteArray("///") << QByteArray("/");
    QTest::newRow("trailing") << QByteArray("/a/b/") << QByteArray("/a/b");
    QTest::newRow("dots") << QByteArray("/a/./b/../c") << QByteArray("/a/c");
    QTest::newRow("above the root") << QByteArray("/../..") << QByteArray("/");
    QTest::newRow("relative") << QByteArray("c/d") << QByteArray("/base/c/d");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/base");
    QTest::newRow("dot-dot names are kept apart") << QByteArray("/a/..b") << QByteArray("/a/..b");
}

void PathTextTest::clean()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, clean);
    QCOMPARE(paths::Clean(path, "/base"), clean);
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(PathTextTest)
#include "PathTextTest.moc"
