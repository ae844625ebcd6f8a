#pragma once
// A one-connection server on 127.0.0.1 that greets like an FTP server, notes the first
// command the client sends and refuses every command: what a client asks before anything
// else, seen from the wire.
#include "support/LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace quorvi::test {

class FirstCommandServer {
public:
  FirstCommandServer() {
    Fd_ = BindLoopback(Port_);
    ::listen(Fd_, 1);
    Thread_ = std::thread([this] { Serve(); });
  }
  ~FirstCommandServer() {
    if (Thread_.joinable())
      Thread_.join();
    ::close(Fd_);
  }
  FirstCommandServer(const FirstCommandServer&) = delete;
  FirstCommandServer& operator=(const FirstCommandServer&) = delete;

  std::string Port() const { return std::to_string(Port_); }
  // Read after the client gave up (the server thread has ended by then).
  std::string Command() {
    if (Thread_.joinable())
      Thread_.join();
    return Command_;
  }

private:
  void Serve() {
    pollfd waiting{Fd_, POLLIN, 0};
    if (::poll(&waiting, 1, 10000) != 1)
      return;
    const int client = ::accept(Fd_, nullptr, nullptr);
    if (client < 0)
      return;
    const std::string greeting = "220 ready\r\n";
    ::send(client, greeting.data(), greeting.size(), MSG_NOSIGNAL);
    // Every command is refused until the client hangs up; the first one is kept.
    std::string line;
    char c = 0;
    pollfd reading{client, POLLIN, 0};
    while (line.size() < 200 && ::poll(&reading, 1, 10000) == 1 && ::recv(client, &c, 1, 0) == 1) {
      if (c == '\r')
        continue;
      if (c != '\n') {
        line += c;
        continue;
      }
      if (Command_.empty())
        Command_ = line;
      line.clear();
      const std::string refusal = "502 not here\r\n";
      ::send(client, refusal.data(), refusal.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }

  int Fd_ = -1;
  int Port_ = 0;
  std::string Command_;
  std::thread Thread_;
};

} // namespace quorvi::test
