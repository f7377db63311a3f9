/*
 * Writes console output through a 256 KiB buffer. writeLine encodes text with CodePage and adds CR
 * LF. writeBytes gathers pieces and flushes when the next piece would overflow the buffer, and
 * pieces as large as the buffer skip it. writeAll loops on ::write to finish partial writes and
 * retry after EINTR. Any other error sets m_broken, and all later output is dropped. The
 * destructor flushes whatever is left.
 */
#include "ConsoleWriter.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;

} // namespace

ConsoleWriter::ConsoleWriter(int fd, int codePage) : m_fd(fd), m_codePage(codePage)
{
    m_buffer.reserve(kBufferSize);
}

ConsoleWriter::~ConsoleWriter()
{
    flush();
}

QByteArray ConsoleWriter::encode(const QString &text) const
{
    return CodePage::encode(text, m_codePage);
}

void ConsoleWriter::writeLine(const QString &line)
{
    QByteArray bytes = encode(line);
    bytes.append("\r\n", 2);
    writeBytes(bytes.constData(), bytes.size());
}

void ConsoleWriter::writeBytes(const char *data, qsizetype size)
{
    // Flushing first keeps output in order when the next piece is written straight through.
    if (m_buffer.size() + size > kBufferSize)
        flush();
    // A piece of exactly kBufferSize could never fit, so it goes out directly.
    if (size >= kBufferSize)
        writeAll(data, size);
    else
        m_buffer.append(data, size);
}

void ConsoleWriter::flush()
{
    writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // keeps the capacity
}

void ConsoleWriter::writeAll(const char *data, qsizetype size)
{
    // Once the reader has gone, further output has nowhere to go.
    while (size > 0 && !m_broken) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_broken = true;
            return;
        }
        // A partial write moves the pointer forward and the loop writes the rest.
        data += written;
        size -= written;
    }
}
