// html_report_from_json GRAPH.json: the HTML report of a graph given as
// analyze's JSON ("-" reads standard input), written to standard output.
// Exit 2, with the file and the cause on standard error, when the file
// cannot be read or is not JSON.
#include <exception>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/analyze/HtmlReport.h"

namespace {

constexpr int kBadInput = 2;

nlohmann::json readGraph(std::istream& in) {
    return nlohmann::json::parse(in);
}

int run(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: html_report_from_json GRAPH.json (or - for standard input)\n";
        return kBadInput;
    }
    const std::string path = argv[1];
    nlohmann::json graph;
    try {
        if (path == "-") {
            graph = readGraph(std::cin);
        } else {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::cerr << "html_report_from_json: " << path << ": cannot be opened\n";
                return kBadInput;
            }
            graph = readGraph(in);
        }
    } catch (const nlohmann::json::exception& error) {
        std::cerr << "html_report_from_json: " << path << ": not JSON: " << error.what() << '\n';
        return kBadInput;
    }
    analyze::writeHtmlReport(std::cout, graph);
    if (!std::cout.flush()) {
        std::cerr << "html_report_from_json: the page could not be written to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "html_report_from_json: " << failure.what() << '\n';
        return 1;
    }
}
