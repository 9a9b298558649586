// gui_capture LOG RULES pd-arguments...
// Stands in for the host's GUI: starts pd with -guiport pointing at itself,
// answers the start-up handshake, writes every line of Tcl that pd sends to
// LOG, and answers lines that match a rule. RULES holds lines
// "regex<TAB>reply" (reply may use $1... of the match); an answer to a
// window's creation such as "^pdtk_canvas_new (\.x[0-9a-f]+)<TAB>$1 map 1;"
// makes pd draw the window's boxes. Exits with pd's status.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

static void say(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t k = write(fd, s.data() + done, s.size() - done);
        if (k <= 0) return;
        done += size_t(k);
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: gui_capture LOG RULES pd-arguments...\n";
        return 2;
    }
    std::ofstream log(argv[1]);
    std::vector<std::pair<std::regex, std::string>> rules;
    std::ifstream rf(argv[2]);
    for (std::string l; std::getline(rf, l);) {
        size_t tab = l.find('\t');
        if (l.empty() || l[0] == '#' || tab == std::string::npos) continue;
        rules.emplace_back(std::regex(l.substr(0, tab)), l.substr(tab + 1));
    }

    int ls = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (ls < 0 || bind(ls, (sockaddr*)&addr, sizeof addr) || listen(ls, 1) || getsockname(ls, (sockaddr*)&addr, &len)) {
        perror("gui_capture: socket");
        return 2;
    }
    std::string port = std::to_string(ntohs(addr.sin_port));

    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args(argv + 3, argv + argc);
        args.push_back(const_cast<char*>("-guiport"));
        args.push_back(const_cast<char*>(port.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        perror("gui_capture: exec");
        _exit(127);
    }
    signal(SIGPIPE, SIG_IGN);

    pollfd pl{ls, POLLIN, 0};
    int fd = poll(&pl, 1, 20000) == 1 ? accept(ls, nullptr, nullptr) : -1;
    if (fd < 0) {
        std::cerr << "gui_capture: pd never connected\n";
        kill(pid, SIGKILL);
    }
    // pd opens the files named on its command line from the GUI's folder.
    char here[4096];
    std::string cwd = getcwd(here, sizeof here) ? here : ".";
    std::string pending;
    char buf[65536];
    while (fd >= 0) {
        ssize_t k = read(fd, buf, sizeof buf);
        if (k <= 0) break;
        pending.append(buf, size_t(k));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            log << line << "\n";
            if (line.compare(0, 15, "pdtk_pd_startup") == 0)
                say(fd,
                    "pd init " + cwd + " 0 8 5 11 10 6 13 12 7 16 16 10 19 24 14 29 36 22 44"
                    " 16 10 22 20 12 26 24 14 32 32 20 38 48 28 58 72 44 88;\n");
            for (auto& r : rules) {
                std::smatch m;
                if (std::regex_search(line, m, r.first)) say(fd, m.format(r.second) + "\n");
            }
        }
        log.flush();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
