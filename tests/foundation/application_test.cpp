// The program's application object: an error leaving an event handler is
// shown in a box and the run goes on; while that box is up, errors of the
// events its loop handles are written to standard error, not boxed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/application.h"
#include "foundation/user_interaction.h"

namespace tavrilon {
namespace {

// Every event it handles fails, as a paint that raises each time it runs.
class TFailingObject : public QObject {
 public:
  bool event(QEvent*) override { throw std::runtime_error("The value is out of range"); }
};

// Records the error boxes; while the first is up, its loop hands the failing
// object another event.
class TBoxes : public TVECustomUserInteraction {
 public:
  explicit TBoxes(TFailingObject& failing) : failing_(failing) {}
  int DoMessageDlg(const TMessageDlgArgs& args) override {
    texts.push_back(args.msg);
    if (texts.size() == 1) {
      QEvent again(QEvent::User);
      QCoreApplication::sendEvent(&failing_, &again);
    }
    return mrOk;
  }
  std::vector<std::string> texts;

 private:
  TFailingObject& failing_;
};

TEST(Application, AnErrorWhileItsBoxIsUpIsWrittenNotBoxedAgain) {
  ASSERT_NE(dynamic_cast<TVEApplication*>(QCoreApplication::instance()), nullptr);
  TFailingObject failing;
  auto boxes = std::make_shared<TBoxes>(failing);
  SetUserInteraction(boxes);
  testing::internal::CaptureStderr();
  QEvent first(QEvent::User);
  QCoreApplication::sendEvent(&failing, &first);
  const std::string written = testing::internal::GetCapturedStderr();
  SetUserInteraction(nullptr);
  EXPECT_EQ(boxes->texts, std::vector<std::string>{"The value is out of range"}) << "boxes stacked";
  EXPECT_EQ(written, "The value is out of range\n");
  // The box is down: the next error is shown again.
  SetUserInteraction(boxes);
  boxes->texts = {"earlier"};
  QEvent later(QEvent::User);
  QCoreApplication::sendEvent(&failing, &later);
  SetUserInteraction(nullptr);
  EXPECT_EQ(boxes->texts, (std::vector<std::string>{"earlier", "The value is out of range"}));
}

}  // namespace
}  // namespace tavrilon
