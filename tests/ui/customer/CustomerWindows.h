#pragma once
// The customer fixture of the core tests, and helpers to answer modal boxes and to
// read the request mails the studio received.
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/Settings.h"
#include "core/files/Win1252.h"
#include "core/net/MailTemplates.h"
#include "ui/app/MsgBox.h"
#include "ui/app/MsgBoxPanel.h"
#include "ui/app/TitleStrip.h"

#include "core/customer/CustomerFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace quorvi::test {

class CustomerWindows : public CustomerServers {
protected:
  // A customer who already runs the program with `code` active.
  void ActivateFirst(const std::string& code) {
    ASSERT_TRUE(customer::ActivateFirstIdentity(Context, code, Customer(), true));
  }
};

// Short enough to stay on one quoted-printable line of the mail.
inline std::string Unique(const std::string& prefix) {
  std::random_device rd;
  return prefix + std::to_string(rd() % 100000000);
}

// Runs `answer` on the next modal window once the event loop shows it.
inline void WhenModal(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    answer(modal);
  });
}

// Answers the next message box that shows, however deep in nested modal loops it
// opens. A box that never shows fails the test and the modal window is closed.
inline void AnswerMsgBox(std::function<void(ui::TForm_MsgBox*)> answer) {
  auto* poll = new QTimer;
  auto deadline = std::make_shared<int>(2000);
  QObject::connect(poll, &QTimer::timeout, [poll, answer, deadline] {
    auto* box = qobject_cast<ui::TForm_MsgBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
      poll->stop();
      poll->deleteLater();
      answer(box);
    } else if (--*deadline == 0) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no message box showed";
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        modal->done(0);
    }
  });
  poll->start(5);
}

inline QString MsgBoxText(ui::TForm_MsgBox* box) {
  return box->findChild<ui::TMsgBoxPanel*>()->Text();
}

// Soft line breaks go, "=XX" becomes its byte; anything else stays as it is.
inline std::string DecodeQuotedPrintable(const std::string& text) {
  const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && text.compare(i + 1, 2, "\r\n") == 0) {
      i += 2;
    } else if (text[i] == '=' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The single request mail whose content holds `needle`, decoded to its bytes.
inline std::string RequestMail(const std::string& needle) {
  const auto mails = StudioServers::Get().WaitForMails(needle);
  EXPECT_EQ(mails.size(), 1u) << needle;
  return mails.empty() ? std::string() : DecodeQuotedPrintable(mails[0].Content);
}

// Template 1 as the studio must receive it: Windows-1252 bytes.
inline std::string ExpectedRequestBody(const files::UserReference& f, const std::string& code) {
  net::CodeRequestValues values{f.FirstName, f.LastName,         f.Phone,        f.Mobile,
                                f.Email,     f.ServiceReference, f.IdentityName, code};
  return files::Utf8ToWin1252(net::BuildCodeRequestText(values));
}

} // namespace quorvi::test
