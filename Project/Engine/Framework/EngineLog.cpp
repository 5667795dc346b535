#include "Engine/Framework/EngineLog.h"

#include <ctime>
#include <sys/stat.h>

#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

std::string FormatNow(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    size_t length = std::strftime(text, sizeof(text), format, &local);
    return std::string(text, length);
}

// Read and write permission for the owner, the rest kept: a log left
// read-only by an earlier run is replaced all the same.
void MakeWritable(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0)
        ::chmod(path.c_str(), (status.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

} // namespace

EngineLog::~EngineLog()
{
    Close();
}

std::string EngineLog::GetDateText()
{
    return FormatNow("%m/%d/%y");
}

std::string EngineLog::GetTimeText()
{
    return FormatNow("%H:%M:%S");
}

void EngineLog::Open(const std::string& logPath, const std::string& version)
{
    Close();
    // Without a path there is no log: ".html" and ".xml" in whatever folder the process
    // happens to run in are nobody's log.
    if (logPath.empty())
        return;
    const std::string htmlPath = ToSystemPath(logPath + ".html");
    const std::string xmlPath = ToSystemPath(logPath + ".xml");

    MakeWritable(htmlPath);
    MakeWritable(xmlPath);
    html = std::fopen(htmlPath.c_str(), "w");
    xml = std::fopen(xmlPath.c_str(), "wb");

    const std::string date = GetDateText();
    const std::string time = GetTimeText();
    if (html != nullptr)
    {
        std::fprintf(html, "<html>\n");
        std::fprintf(html, "<font size=1 face=\"Arial, Helvetica\">\n");
        std::fprintf(html, "<b>Kestrova Log</b><br>\n");
        std::fprintf(html, "Date: %s<br>\n", date.c_str());
        std::fprintf(html, "Time: %s<br>\n", time.c_str());
        std::fprintf(html, "Version: %s<br>\n", version.c_str());
        std::fprintf(html, "<hr><p>\n");
        // Nothing else is ever written: flushed now, the header survives a
        // process that never reaches Close.
        std::fflush(html);
    }
    if (xml != nullptr)
    {
        std::fprintf(xml, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
        std::fprintf(xml, "<log date=\"%s\" time=\"%s\" version=\"%s\">\n", date.c_str(), time.c_str(),
                     version.c_str());
        std::fprintf(xml, "</log>\n");
        std::fflush(xml);
    }
}

void EngineLog::Close()
{
    if (html != nullptr)
        std::fclose(html);
    if (xml != nullptr)
        std::fclose(xml);
    html = nullptr;
    xml = nullptr;
}

} // namespace GAME
