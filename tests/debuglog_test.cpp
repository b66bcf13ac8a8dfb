// The "Debug Log File" option: the lines read and written, in order and
// marked by direction, appended to a file until the option is emptied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/debuglog.h"
#include "test_support.h"

namespace {

class DebugLog : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    path_ = testing::TempDir() + "tarvex_debuglog_" + std::to_string(getpid()) + ".txt";
    std::remove(path_.c_str());
  }
  void TearDown() override {
    std::remove(path_.c_str());
    EngineTest::TearDown();
  }

  // One line through the engine's input, as the command loop takes it;
  // returns what the engine printed.
  std::string type(const std::string& line) {
    feed_input(line + "\n");
    testing::internal::CaptureStdout();
    EXPECT_GE(read_line(InputLine, INPUT_LINE_SIZE), 0);
    dispatch_command(InputLine);
    return testing::internal::GetCapturedStdout();
  }
  // The log that typing `line` should add: the line read, then each line
  // the engine printed.
  std::string typed_into_log(const std::string& line) {
    std::string log = ">> " + line + "\n";
    std::istringstream printed(type(line));
    for (std::string out; std::getline(printed, out);) log += "<< " + out + "\n";
    return log;
  }
  std::string file_text() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string path_;
};

// Every line in order, the UCI text prefix and the search's lines (printed
// in pieces) included; the file is appended to, and the line that empties
// the option is the last one logged.
TEST_F(DebugLog, LogsReadAndWrittenLinesInOrder) {
  std::ofstream(path_) << "earlier line\n";
  EXPECT_EQ(type("setoption name Debug Log File value " + path_), "");
  std::string expected = "earlier line\n";
  for (const char* line : {"uci", "isready", "position startpos moves e2e4",
                           "setoption name Contempt value 3", "go depth 3"})
    expected += typed_into_log(line);
  EXPECT_EQ(type("setoption name debug log file value <empty>"), "");
  expected += ">> setoption name debug log file value <empty>\n";
  EXPECT_EQ(type("isready"), "readyok\n");

  const std::string log = file_text();
  EXPECT_EQ(log, expected);
  for (const char* piece : {"\n<< id name Tarvex", "\n<< option name Debug Log File type string default <empty>\n",
                            "\n>> isready\n<< readyok\n", "\n<< info string unsupported option: Contempt value 3\n",
                            "\n<< info depth 3 ", "\n<< bestmove "})
    EXPECT_NE(log.find(piece), std::string::npos) << piece << " missing from\n" << log;
}

// A path that cannot be opened is refused with one line, and the log open
// before goes on; "setoption" without a value closes it.
TEST_F(DebugLog, RefusedPathKeepsTheOldLog) {
  type("uci");
  type("setoption name Debug Log File value " + path_);
  const std::string refused = "setoption name Debug Log File value /nonexistent/dir/log";
  const std::string answer = type(refused);
  EXPECT_EQ(answer, "info string could not open debug log file /nonexistent/dir/log: No such file or directory\n");
  type("isready");
  type("setoption name Debug Log File");
  type("isready");
  EXPECT_EQ(file_text(), ">> " + refused + "\n<< " + answer + ">> isready\n<< readyok\n" +
                             ">> setoption name Debug Log File\n");
}

// Lines that come during a search and wait for its answer are logged when
// they run, after the answer. Opened during a search, the log starts with
// the line after the opening one and holds the answers to them; emptied
// during one, it ends with the emptying line: a "stop" sent behind it acts
// at once, so it ran, and is logged, before.
TEST_F(DebugLog, LogsLinesWhenTheyRun) {
  type("uci");
  const std::string open = "setoption name Debug Log File value " + path_;
  const std::string position = "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
  feed_input("go infinite\n" + open + "\n" + position + "\ngo depth 3\nstop\n");
  close_input();  // the search of "go depth 3" runs to its depth
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_command_loop(), 0);
  testing::internal::GetCapturedStdout();
  const std::string log = file_text();
  EXPECT_EQ(log.rfind(">> " + position + "\n>> go depth 3\n<< info depth ", 0), 0u) << log;
  EXPECT_EQ(log.find("\n<< bestmove "), log.rfind("\n<< ")) << log;
  EXPECT_EQ(log.find("stop"), std::string::npos) << log;
}

TEST_F(DebugLog, EndsWithTheLineThatEmptiesIt) {
  type("uci");
  type("setoption name Debug Log File value " + path_);
  const std::string empty = "setoption name Debug Log File value <empty>";
  feed_input("go infinite\n" + empty + "\nposition startpos\ngo depth 1\nstop\n");
  close_input();
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_command_loop(), 0);
  testing::internal::GetCapturedStdout();
  const std::string log = file_text();
  EXPECT_EQ(log.rfind(">> go infinite\n>> stop\n<< info depth ", 0), 0u) << log;
  EXPECT_EQ(log.find("\n<< bestmove "), log.rfind("\n<< ")) << log;
  const std::string last = "\n>> " + empty + "\n";
  EXPECT_EQ(log.find(last), log.size() - last.size()) << log;
}

// Pieces of a written line join into one; a read line or closing the log
// ends a written line left unfinished.
TEST_F(DebugLog, KeepsWholeLines) {
  ASSERT_TRUE(debug_log_open(path_.c_str()));
  debug_log_written("info de", 7);
  debug_log_written("pth 1 pv e2e4", 13);
  debug_log_written(" e7e5\nbest", 10);
  debug_log_read("stop", 4);
  debug_log_written("move e2e4\nprompt> ", 18);
  debug_log_close();
  debug_log_written("unlogged\n", 9);
  EXPECT_EQ(file_text(), "<< info depth 1 pv e2e4 e7e5\n<< best\n>> stop\n<< move e2e4\n<< prompt> \n");
}

}  // namespace
