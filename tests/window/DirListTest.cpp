// The directory list in the window: the rows it shows for a folder and how its path is set and read. What
// assistive technology sees of it is in AccessibilityTest.
#include "DirList.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QColor OpenColour(220, 0, 0);
const QColor ClosedColour(0, 0, 220);

QImage Solid(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The pixels of `image` inside `rect` that are `colour`, give or take what smoothing a picture leaves.
int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int found = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 30 && qAbs(pixel.green() - colour.green()) < 30 &&
                qAbs(pixel.blue() - colour.blue()) < 30)
                ++found;
        }
    return found;
}

// Whether `picture`, drawn over `background`, is somewhere inside `rect` of `image`, give or take rounding.
bool Shows(const QImage& image, const QRect& rect, const QPixmap& picture, const QColor& background)
{
    QImage drawn(picture.size(), QImage::Format_ARGB32);
    drawn.fill(background);
    QPainter(&drawn).drawPixmap(0, 0, picture);
    const auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) < 8 && qAbs(qGreen(a) - qGreen(b)) < 8 && qAbs(qBlue(a) - qBlue(b)) < 8;
    };
    const QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int top = rect.top(); top + drawn.height() - 1 <= rect.bottom(); ++top)
        for (int left = rect.left(); left + drawn.width() - 1 <= rect.right(); ++left) {
            bool same = true;
            for (int y = 0; same && y < drawn.height(); ++y)
                for (int x = 0; same && x < drawn.width(); ++x)
                    same = near(shown.pixel(left + x, top + y), drawn.pixel(x, y));
            if (same)
                return true;
        }
    return false;
}

// An icon theme folder as the desktop finds them: `name`, with an index of its one folder of 16-pixel places.
void WriteIconTheme(const QString& folder, const QByteArray& name)
{
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/16x16/places")));
    QFile index(folder + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=" + name +
                "\nDirectories=16x16/places\n\n"
                "[16x16/places]\nSize=16\nContext=Places\nType=Threshold\n");
}

// The icon theme settings a test changes, put back as they were when it ends.
class IconThemeSettings
{
public:
    IconThemeSettings()
        : searchPaths_(QIcon::themeSearchPaths()), name_(QIcon::themeName()), fallback_(QIcon::fallbackThemeName()),
          style_(QApplication::style()->name())
    {
    }
    ~IconThemeSettings()
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(name_);
        QIcon::setFallbackThemeName(fallback_);
        QApplication::setStyle(style_);
    }

private:
    const QStringList searchPaths_;
    const QString name_;
    const QString fallback_;
    const QString style_;
};

// A style whose folder pictures are of colours of its own.
class ColouredFolders : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_DirOpenIcon)
            return QIcon(QPixmap::fromImage(Solid(OpenColour)));
        if (which == SP_DirClosedIcon)
            return QIcon(QPixmap::fromImage(Solid(ClosedColour)));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

enum class Pictures
{
    IconTheme, // a desktop's icon theme, which the style asks
    Style,     // the style's own
};

// The folder "open" of `tree`, whose one subfolder is "sub", for a window to open in.
QByteArray WithOneSubfolder(FolderTree& tree)
{
    tree.folder("open");
    tree.folder("open/sub");
    return tree.at("open");
}

// Shows the window of `desk` and gives a picture of its directory list's rows; a null image where it cannot
// be shown.
QImage ShownRows(Desk& desk)
{
    if (!desk.open())
        return {};
    return desk.dir1->viewport()->grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(Pictures)

class DirListTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreAncestorsThenSubfolders();
    void setPath_data();
    void setPath();
    void settingTheSameFolderRaisesNoChange();
    void folderThatIsNotUtf8CanBeOpened();
    void filesOfAnOpeningAreReadWithItsSubfolders();
    void rowsShowTheFolderPicturesOfTheThemeOrStyle_data();
    void rowsShowTheFolderPicturesOfTheThemeOrStyle();
    void withOnlyTheGenericFallbackThemeRowsShowTheStylesOwnPictures();
};

void DirListTest::rowsAreAncestorsThenSubfolders()
{
    FolderTree tree;
    const FakeMounts mounts(tree, "/dev/x @/drive ext4 rw 0 0\n");
    tree.folder("drive");
    tree.folder("drive/open");
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma"})
        tree.folder("drive/open/" + QByteArray(name));
    tree.file("drive/open/file.mdl");
    tree.fifo("drive/open/pipe");
    tree.folder("elsewhere");
    tree.link("drive/open/linked", tree.at("elsewhere"));
    tree.link("drive/open/dangling", tree.at("nowhere"));

    Desk desk(tree.at("drive/open"));
    DirList& list = *desk.dir1;
    QCOMPARE(Names(list), (QStringList{tree.text("drive"), "open", "Alpha", "beta", "gamma", "linked"}));
    // The open folder is the highlighted row.
    QCOMPARE(list.currentIndex().row(), 1);
    QCOMPARE(list.path(), tree.at("drive/open"));
    // Opened from its root's row, the drive shows alone with its subfolders.
    QVERIFY(desk.openFolder(tree.text("drive")));
    QCOMPARE(Names(list), (QStringList{tree.text("drive"), "open"}));
    QCOMPARE(list.path(), tree.at("drive"));
}

void DirListTest::setPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("opens");
    QTest::addColumn<bool>("ok");

    QTest::newRow("absolute") << QByteArray("@/a/b") << QByteArray("a/b") << true;
    QTest::newRow("trailing separator") << QByteArray("@/a/b/") << QByteArray("a/b") << true;
    QTest::newRow("doubled separators") << QByteArray("@//a///b") << QByteArray("a/b") << true;
    QTest::newRow("dot and dot-dot") << QByteArray("@/a/./b/../b") << QByteArray("a/b") << true;
    QTest::newRow("relative to the open folder") << QByteArray("b") << QByteArray("a/b") << true;
    QTest::newRow("parent") << QByteArray("..") << QByteArray("") << true;
    QTest::newRow("missing folder") << QByteArray("@/a/none") << QByteArray("a") << false;
    QTest::newRow("a file") << QByteArray("@/a/file") << QByteArray("a") << false;
}

void DirListTest::setPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, opens);
    QFETCH(bool, ok);

    FolderTree tree;
    tree.folder("a");
    tree.folder("a/b");
    tree.file("a/file");
    Desk desk(tree.at("a"));
    DirList& list = *desk.dir1;
    QSignalSpy changes(&list, &DirList::Change);
    QCOMPARE(list.setPath(path.replace('@', tree.at(""))) == fs::FolderContents::Opening::Opened, ok);
    QCOMPARE(list.path(), tree.at(opens));
    QCOMPARE(changes.count(), ok ? 1 : 0);

    QCOMPARE(list.setPath("/"), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), QByteArray("/"));
    QCOMPARE(Names(list).front(), QStringLiteral("/"));
}

void DirListTest::settingTheSameFolderRaisesNoChange()
{
    FolderTree tree;
    tree.folder("a");
    Desk desk(tree.at(""));
    DirList& list = *desk.dir1;
    QSignalSpy changes(&list, &DirList::Change);
    QCOMPARE(list.setPath(tree.at("") + '/'), fs::FolderContents::Opening::Opened);
    QCOMPARE(changes.count(), 0);
    // The list is read again all the same, so a new subfolder shows at once.
    tree.folder("b");
    QCOMPARE(list.setPath(tree.at("")), fs::FolderContents::Opening::Opened);
    QVERIFY(Names(list).contains(QStringLiteral("b")));
}

void DirListTest::folderThatIsNotUtf8CanBeOpened()
{
    FolderTree tree;
    tree.folder("d\xff");
    tree.folder("d\xff/inside");
    tree.folder("d\xef\xbf\xbd");
    Desk desk(tree.at(""));
    DirList& list = *desk.dir1;
    // Shown the way the toolkit shows such names, opened by its own bytes.
    QCOMPARE(Names(list).count(QString::fromUtf8("d\xef\xbf\xbd")), 2);
    QCOMPARE(list.setPath(tree.at("d\xff")), fs::FolderContents::Opening::Opened);
    QCOMPARE(list.path(), tree.at("d\xff"));
    QCOMPARE(Names(list).last(), QStringLiteral("inside"));
}

// The model files are read in the same pass as the subfolders, into the folder both lists show: the window's
// handler of the Change finds them there, read, and the file list shows them without reading the folder again.
void DirListTest::filesOfAnOpeningAreReadWithItsSubfolders()
{
    FolderTree tree;
    tree.folder("a");
    tree.folder("a/sub");
    tree.file("a/m.mdl");
    tree.file("a/notes.txt");
    tree.folder("b");
    tree.file("b/b.mdl");
    Desk desk(tree.at("b"));
    DirList& list = *desk.dir1;
    // Opened as the window was made, in the current folder.
    QCOMPARE(list.path(), tree.at("b"));
    QCOMPARE(Names(*desk.file1), QStringList{"b.mdl"});

    // A file made once the folder list has read the folder, before its Change: a file list that read the
    // folder again would show it.
    connect(list.model(), &QAbstractItemModel::modelReset, this, [&] {
        if (list.path() == tree.at("a") && !QFile::exists(tree.text("a/late.mdl")))
            tree.file("a/late.mdl");
    });
    QByteArray opened;
    QStringList names;
    int changes = 0;
    connect(&list, &DirList::Change, this, [&] {
        ++changes;
        opened = desk.file1->path();
        names = Names(*desk.file1);
    });
    QCOMPARE(list.setPath(tree.at("a")), fs::FolderContents::Opening::Opened);
    QCOMPARE(changes, 1);
    QCOMPARE(opened, tree.at("a"));
    QCOMPARE(names, QStringList{"m.mdl"});
    QCOMPARE(Names(list).last(), QStringLiteral("sub"));

    // Read again without a Change; a folder that cannot be read changes nothing.
    tree.file("a/n.mdl");
    QCOMPARE(list.setPath(tree.at("a")), fs::FolderContents::Opening::Opened);
    QCOMPARE(changes, 1);
    QCOMPARE(Names(*desk.file1), (QStringList{"late.mdl", "m.mdl", "n.mdl"}));
    QCOMPARE(list.setPath(tree.at("missing")), fs::FolderContents::Opening::Failed);
    QCOMPARE(list.path(), tree.at("a"));
    QCOMPARE(Names(*desk.file1), (QStringList{"late.mdl", "m.mdl", "n.mdl"}));
}

void DirListTest::rowsShowTheFolderPicturesOfTheThemeOrStyle_data()
{
    QTest::addColumn<Pictures>("pictures");
    // Whether the toolkit's generic fallback theme, hicolor, is there too, as on a desktop of X11: behind the
    // desktop's own theme, or as the only one where the desktop names none.
    QTest::addColumn<bool>("genericFallback");
    QTest::newRow("icon theme") << Pictures::IconTheme << false;
    QTest::newRow("style") << Pictures::Style << false;
    QTest::newRow("icon theme, generic fallback behind it") << Pictures::IconTheme << true;
    QTest::newRow("style, generic fallback as the only theme") << Pictures::Style << true;
}

// The open folder and those above it show the open folder picture, the subfolders the closed one, both as the
// desktop gives them: from its icon theme where it has one, else from the style.
void DirListTest::rowsShowTheFolderPicturesOfTheThemeOrStyle()
{
    QFETCH(Pictures, pictures);
    QFETCH(bool, genericFallback);

    QTemporaryDir themes;
    const IconThemeSettings settings;
    QIcon::setThemeSearchPaths({themes.path()});
    if (genericFallback) {
        // Application icons only, as the toolkit finds it on a desktop of no icon theme.
        WriteIconTheme(themes.path() + QStringLiteral("/hicolor"), "Hicolor");
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    if (pictures == Pictures::IconTheme) {
        const QString theme = themes.path() + QStringLiteral("/coloured");
        WriteIconTheme(theme, "coloured");
        QVERIFY(Solid(OpenColour).save(theme + QStringLiteral("/16x16/places/folder-open.png")));
        QVERIFY(Solid(ClosedColour).save(theme + QStringLiteral("/16x16/places/folder.png")));
        QIcon::setThemeName(QStringLiteral("coloured"));
    } else {
        QApplication::setStyle(new ColouredFolders);
    }

    FolderTree tree;
    Desk desk(WithOneSubfolder(tree));
    const DirList& list = *desk.dir1;
    const QImage shot = ShownRows(desk);
    QVERIFY(!shot.isNull());
    // Neither row is the highlighted one, whose picture the highlight tints.
    const QRect top = RowRect(list, 0);
    const QRect subfolder = RowRect(list, list.count() - 1);
    QCOMPARE(Names(list).last(), QStringLiteral("sub"));
    QVERIFY(PixelsOf(shot, top, OpenColour) > 20);
    QCOMPARE(PixelsOf(shot, top, ClosedColour), 0);
    QVERIFY(PixelsOf(shot, subfolder, ClosedColour) > 20);
    QCOMPARE(PixelsOf(shot, subfolder, OpenColour), 0);
}

// Where the generic fallback is the only icon theme and holds no folders, the rows show exactly the pictures
// the style gives when asked for them.
void DirListTest::withOnlyTheGenericFallbackThemeRowsShowTheStylesOwnPictures()
{
    QTemporaryDir themes;
    const IconThemeSettings settings;
    WriteIconTheme(themes.path() + QStringLiteral("/hicolor"), "Hicolor");
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QIcon::setThemeName(QStringLiteral("hicolor"));

    FolderTree tree;
    Desk desk(WithOneSubfolder(tree));
    const DirList& list = *desk.dir1;
    const QImage shot = ShownRows(desk);
    QVERIFY(!shot.isNull());
    const int side = list.fontMetrics().height();
    const QPixmap open = list.style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(QSize(side, side));
    const QPixmap closed = list.style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(QSize(side, side));
    QVERIFY(!open.isNull());
    QVERIFY(!closed.isNull());
    const QColor background = list.palette().color(QPalette::Base);
    // Neither row is the highlighted one, whose picture the highlight tints.
    const QRect top = RowRect(list, 0);
    const QRect subfolder = RowRect(list, list.count() - 1);
    QCOMPARE(Names(list).last(), QStringLiteral("sub"));
    QVERIFY(Shows(shot, top, open, background));
    QVERIFY(!Shows(shot, top, closed, background));
    QVERIFY(Shows(shot, subfolder, closed, background));
    QVERIFY(!Shows(shot, subfolder, open, background));
}

QTEST_MAIN(DirListTest)
#include "DirListTest.moc"
