#pragma once

#include <QByteArray>
#include <QString>

// Buffered output of a console tool: text is encoded in the code page it is
// given (the OEM page, for the stand-ins), and every line ends with CR LF. Output
// leaves in large writes so that a flood of lines costs little.
class ConsoleWriter
{
public:
    ConsoleWriter(int fd, int codePage);
    ~ConsoleWriter();
    ConsoleWriter(const ConsoleWriter &) = delete;
    ConsoleWriter &operator=(const ConsoleWriter &) = delete;

    void writeLine(const QString &line);
    // Bytes already in the output code page, written as they are.
    void writeBytes(const char *data, qsizetype size);
    void flush();

    QByteArray encode(const QString &text) const;

private:
    void writeAll(const char *data, qsizetype size);

    int m_fd;
    int m_codePage;
    QByteArray m_buffer;
    bool m_broken = false;
};
