#pragma once
// Sees every window the code under test shows, before its modal loop runs: the tests
// answer message boxes, follow the download window and take screenshots through it.
#include "ui/app/MsgBox.h"
#include "ui/app/MsgBoxPanel.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quorvi::test {

class WindowWatcher : public QObject {
public:
  WindowWatcher() { qApp->installEventFilter(this); }
  ~WindowWatcher() override { qApp->removeEventFilter(this); }

  // Called once for each window of class T when it is shown.
  template <class T> void On(std::function<void(T&)> handler) {
    Handlers_.push_back([handler](QWidget& window) {
      if (auto* typed = qobject_cast<T*>(&window))
        handler(*typed);
    });
  }

  // Message boxes are answered with the buttons' results in turn (Ok once they run
  // out); their texts are kept in Messages.
  // Clicks the button of `result`, again a little later while the box ignores the first
  // clicks after it shows.
  static void Press(ui::TForm_MsgBox& box, int result, int delayMs) {
    QTimer::singleShot(delayMs, &box, [&box, result] {
      for (size_t i = 0; i < ui::kMsgBoxButtons.size(); ++i)
        if (ui::kMsgBoxButtons[i].Result == result)
          box.Button(static_cast<int>(i))->click();
      if (box.isVisible())
        Press(box, result, 50);
    });
  }

  void AnswerMessages(std::vector<int> results) {
    Answers_ = std::move(results);
    if (Answering_)
      return;
    Answering_ = true;
    On<ui::TForm_MsgBox>([this](ui::TForm_MsgBox& box) {
      Messages.push_back(box.findChild<ui::TMsgBoxPanel*>()->Text());
      const int result = Answers_.empty() ? ui::mrOk : Answers_.front();
      if (!Answers_.empty())
        Answers_.erase(Answers_.begin());
      Press(box, result, 0);
    });
  }

  std::vector<QString> Messages;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      auto* window = qobject_cast<QWidget*>(watched);
      if (window && window->isWindow()) {
        for (const auto& handler : Handlers_)
          handler(*window);
      }
    }
    return false;
  }

private:
  std::vector<std::function<void(QWidget&)>> Handlers_;
  std::vector<int> Answers_;
  bool Answering_ = false;
};

// Runs `action` on the next window of class T once it is shown (its modal loop running).
template <class T> void WhenShown(WindowWatcher& watcher, std::function<void(T&)> action) {
  auto pending = std::make_shared<bool>(true);
  watcher.On<T>([action, pending](T& window) {
    if (!*pending)
      return;
    *pending = false;
    QTimer::singleShot(0, &window, [&window, action] { action(window); });
  });
}

} // namespace quorvi::test
