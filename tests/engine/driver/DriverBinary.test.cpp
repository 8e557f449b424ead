// The real executable under the driver, talked to through pipes one command at
// a time: each reply must arrive (flushed) before the next command is sent.
#include <gtest/gtest.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class Child {
public:
    explicit Child(const std::string& dataDir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(PAIRLINK_BIN, PAIRLINK_BIN, "--driver", "-", "--data-dir", dataDir.c_str(), "--seed", "7",
                  "--now", "2024-05-01T12:00:00", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Child() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }

    // Sends one line and waits (at most 20 s) for one reply line.
    std::string ask(const std::string& cmd) {
        std::string line = cmd + "\n";
        if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        std::string reply;
        char c;
        while (true) {
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) return reply + "<no reply>";
            if (read(fromChild_, &c, 1) != 1) return reply + "<closed>";
            if (c == '\n') return reply;
            reply += c;
        }
    }
    // Closes the input and returns the exit status.
    int finish() {
        close(toChild_);
        toChild_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Bytes left on stdout after the last reply.
    std::string rest() {
        std::string s;
        char buf[256];
        ssize_t n;
        while ((n = read(fromChild_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
        return s;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    bool reaped_ = false;
};

rapidjson::Document parse(const std::string& s) {
    rapidjson::Document d;
    d.Parse(s.c_str());
    EXPECT_FALSE(d.HasParseError()) << s;
    if (!d.IsObject() || !d.HasMember("ok") || !d["ok"].IsBool()) {
        ADD_FAILURE() << "not a reply: " << s;
        d.Parse("{\"ok\":null}");
        d["ok"].SetBool(false);
    }
    return d;
}

TEST(DriverBinary, AnswersEachCommandThroughAPipe) {
    char dir[] = "/tmp/pairlink-driver-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Child child(dir);
    ASSERT_TRUE(child.started());

    auto r = parse(child.ask("frames 3"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("frame"));
    EXPECT_EQ(r["frame"].GetInt(), 3);

    r = parse(child.ask("dump tree"));
    ASSERT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("tree") && r["tree"].HasMember("class"));
    EXPECT_STREQ(r["tree"]["class"].GetString(), "Scene");

    r = parse(child.ask("no-such-command 1 2"));
    EXPECT_FALSE(r["ok"].GetBool());
    EXPECT_TRUE(r["error"].IsString());

    r = parse(child.ask("tap 360 640"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("frame"));
    EXPECT_EQ(r["frame"].GetInt(), 5);

    r = parse(child.ask("tap-node No_such_node"));
    EXPECT_FALSE(r["ok"].GetBool());

    r = parse(child.ask("advance-time 2"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("elapsedMs"));
    EXPECT_EQ(r["elapsedMs"].GetInt(), 2000 + 5 * 1000 / 60);

    r = parse(child.ask("screenshot /tmp/never.png"));
    EXPECT_FALSE(r["ok"].GetBool());

    r = parse(child.ask("quit"));
    EXPECT_TRUE(r["ok"].GetBool());
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(child.rest(), "") << "nothing but replies on stdout";
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

}  // namespace
