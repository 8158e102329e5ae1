// The command line of spectra-server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace spectra::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = "sqlite:spectra-server.db";
    // Where the lists are read (a streaming replica); absent: from `database`.
    std::optional<std::string> readDatabase;
    std::optional<std::filesystem::path> resources;
    std::optional<std::filesystem::path> ads;
    std::optional<std::filesystem::path> web;
    std::optional<std::filesystem::path> tlsCert;
    std::optional<std::filesystem::path> tlsKey;
    int threads = 64;
    int dbConnections = 16;  // per server; games are written in batches, so few are needed
    int deviceRate = 30;    // submissions per device per minute; 0: no limit
    int addressRate = 600;  // submissions and device ids per address per minute; 0: no limit
    int deviceIdRate = 20;  // device ids issued per address per hour; 0: no limit
    int dealRate = 12;      // deals issued per device per hour; 0: no limit
    // Seconds a write waits for the database back, or a new leader, before it answers 503.
    int leaderWait = 10;
    bool noWeb = false;  // nothing under /play, even when a browser build is installed
    bool accessLog = false;
    bool prune = false;  // remove what no list reads, then exit
    bool help = false;
    bool version = false;
};

// The options, or a one-line reason (the program then exits 2).
std::variant<ServerOptions, std::string> parseServerOptions(const std::vector<std::string>& args);

std::string serverUsage();

}  // namespace spectra::server
