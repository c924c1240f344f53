// The remark dialogs: the text's layout of two lines of 20, the characters a
// remark file can hold, the dialogs' results and their kept positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "dialogs_test_support.h"
#include "foundation/settings_registry.h"
#include "test_support.h"
#include "views/dialogs/add_rem_frm.h"
#include "views/dialogs/modify_frm.h"
#include "views/dialogs/remark_memo.h"
#include "views/dialogs/remark_text.h"

namespace tavrilon::test {
namespace {

const QString k20 = QStringLiteral("abcdefghijklmnopqrst");

TEST(RemarkText, LayoutOfTwoLines) {
  struct Case {
    const char* name;
    QString text;
    int caret;
    QString laid;
    int laidCaret;
  } cases[] = {
      {"20 characters get no break", k20, 20, k20, 20},
      {"the 21st character puts the caret behind the break", k20 + "u", 21, k20 + "\r\nu", 23},
      {"a character typed in the first line keeps the caret", "X" + k20, 1, "X" + k20.left(19) + "\r\nt", 1},
      {"a break moved left by a deletion goes back after 20", k20.mid(1) + "\r\nuv", 3,
       k20.mid(1) + "u\r\nv", 3},
      {"a caret on the moved break goes behind it", k20.left(19) + "\r\nuv", 22, k20.left(19) + "u\r\nv", 23},
      {"a caret behind 22 leaves the text alone", k20 + "uvw", 23, k20 + "uvw", 23},
      {"a break at the end of a short text goes", "abc\r\n", 5, "abc", 3},
      {"a break in place stays", k20 + "\r\nxyz", 10, k20 + "\r\nxyz", 10},
  };
  for (const Case& c : cases) {
    const TRemarkLayout r = LayOutRemark({c.text, c.caret});
    EXPECT_EQ(r.text, c.laid) << c.name;
    EXPECT_EQ(r.caret, c.laidCaret) << c.name;
  }
}

TEST(RemarkText, OnlyCharactersTheRemarkFileHolds) {
  for (const char16_t c : {u'a', u'Z', u'7', u' ', u'?', u'\u00e9', u'\u00c5', u'\u20ac', u'\u2013'})
    EXPECT_TRUE(IsRemarkChar(QChar(c))) << int(c);
  // Not in Windows-1252, control characters, and a lone surrogate half.
  for (const char16_t c : {u'\u0141', u'\u4e2d', u'\t', u'\r', u'\x01', u'\x7f', u'\xd83d'})
    EXPECT_FALSE(IsRemarkChar(QChar(c))) << int(c);
  EXPECT_EQ(RemarkCharsOnly(QString::fromUtf8("Łódź\r\n€5")), QString::fromUtf8("ódź€5").remove(QChar(u'\u017a')));
}

TEST(RemarkText, EditFormHasOneCharacterBreaks) {
  const TRemarkLayout stored{k20 + "\r\nuv", 23};
  const TRemarkLayout edit = RemarkToEdit(stored);
  EXPECT_EQ(edit.text, k20 + "\nuv");
  EXPECT_EQ(edit.caret, 22);
  EXPECT_EQ(RemarkFromEdit(edit), stored);
  // A caret between CR and LF is behind the break in the edit.
  EXPECT_EQ(RemarkToEdit({k20 + "\r\nuv", 21}).caret, 21);
}

// insertFromMimeData is what a paste and a drop call.
struct PasteMemo : TRemarkMemo {
  using TRemarkMemo::insertFromMimeData;
};

// Typing into the memo as a user does.
TEST(RemarkMemo, TypingKeepsTheLayoutAndTheLimits) {
  PasteMemo memo;
  memo.show();
  QTest::keyClicks(&memo, k20);
  EXPECT_EQ(memo.Text(), k20);
  QTest::keyClicks(&memo, "u");
  EXPECT_EQ(memo.Text(), k20 + "\r\nu");
  EXPECT_EQ(memo.Caret(), 23) << "the caret goes behind the break and the new character";
  // Characters the file cannot store are refused; Return adds no line.
  for (QChar ch : QString::fromUtf8("Ł中")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(&memo, &press);
  }
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.Text(), k20 + "\r\nu");
  // 40 characters and the break at most.
  QTest::keyClicks(&memo, QStringLiteral("vwxyz0123456789ABCDEFGH"));
  EXPECT_EQ(memo.Text(), k20 + "\r\nuvwxyz0123456789ABCD");
  EXPECT_EQ(memo.Text().size(), kRemarkMaxLength);
  // A paste takes only what a remark may hold, within the limit.
  memo.SetText(QStringLiteral("ab"));
  QMimeData mime;
  mime.setText(QString::fromUtf8("c\td\u0141e"));
  memo.insertFromMimeData(&mime);
  EXPECT_EQ(memo.Text(), QStringLiteral("abcde"));
}

class RemarkDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsRegistry()->DeleteValue("AComment", "Wnds");
    SettingsRegistry()->DeleteValue("MComment", "Wnds");
  }
  static TRect Stored(const char* name) {
    return SettingsRegistry()->GetWindowSettings(name, TRect{-1, -1, -1, -1});
  }
};

TEST_F(RemarkDialogs, AddResults) {
  {
    // OK through Return in the memo (the default button).
    TAddRemFrm dlg;
    dlg.show();
    EXPECT_FALSE(dlg.DragBtnToTarget()->isVisible());
    EXPECT_EQ(dlg.DragBtnToTarget()->property("tag").toInt(), 123456);
    QTest::keyClicks(dlg.TextMemo(), k20 + "xy");
    SaveScreenshot(dlg, "add_comment");
    QTest::keyClick(dlg.TextMemo(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Text(), k20 + "\r\nxy");
  }
  {
    TAddRemFrm dlg;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
  }
  {
    // A drop on the target button ends the dialog with 6 and the drop point.
    TAddRemFrm dlg;
    dlg.show();
    dlg.DragBtnToTarget()->show();
    QMimeData mime;
    mime.setText("x");
    QDragEnterEvent enter(QPoint(3, 4), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.DragBtnToTarget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 7), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.DragBtnToTarget(), &drop);
    EXPECT_EQ(dlg.result(), mrYes);
    EXPECT_EQ(dlg.APoint(), QPoint(5, 7));
  }
}

TEST_F(RemarkDialogs, ModifyResults) {
  struct Case {
    QPushButton* (TModifyFrm::*button)() const;
    int result;
  } cases[] = {{&TModifyFrm::UpdateButton, 501}, {&TModifyFrm::RemoveButton, 500}, {&TModifyFrm::CancelButton, mrCancel}};
  for (const Case& c : cases) {
    TModifyFrm dlg;
    dlg.SetText(k20 + "\r\nold");
    dlg.show();
    EXPECT_EQ(dlg.TextMemo()->toPlainText(), k20 + "\nold");
    SaveScreenshot(dlg, "modify_comment");
    QTest::mouseClick((dlg.*c.button)(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), c.result);
    EXPECT_EQ(dlg.Text(), k20 + "\r\nold");
  }
}

// Each dialog keeps its left and top under its own name; without a stored
// position it opens centred.
TEST_F(RemarkDialogs, PositionsAreKeptPerDialog) {
  {
    TAddRemFrm dlg;
    dlg.show();
    const QRect screen = dlg.screen()->availableGeometry();
    EXPECT_LE(std::abs(dlg.frameGeometry().center().x() - screen.center().x()), 2 + dlg.width() % 2);
    dlg.move(40, 50);
    dlg.done(mrCancel);
  }
  EXPECT_EQ(Stored("AComment"), (TRect{40, 50, 40, 50}));
  EXPECT_EQ(Stored("MComment"), (TRect{-1, -1, -1, -1}));
  {
    TAddRemFrm dlg;
    dlg.show();
    EXPECT_EQ(dlg.pos(), QPoint(40, 50));
    dlg.done(mrOk);
  }
  {
    TModifyFrm dlg;
    SettingsRegistry()->SetWindowSettings("MComment", TRect{70, 80, 0, 0});
    dlg.show();
    EXPECT_EQ(dlg.pos(), QPoint(70, 80));
    dlg.move(90, 100);
    dlg.done(TModifyFrm::kUpdate);
  }
  EXPECT_EQ(Stored("MComment"), (TRect{90, 100, 90, 100}));
}

}  // namespace
}  // namespace tavrilon::test
