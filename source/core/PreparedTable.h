#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Work done ahead of its use, by name: the names are listed first, a worker claims one, does it
// and leaves its result; the user takes the result when it comes to the name. A name still
// waiting for a worker when the user asks is handed back undone (the user does it as it would
// without the table), one being worked on is waited for, and a name never listed is not there.
// A name is listed with what the worker needs to know besides it (its request). Every call is
// safe from any thread.
template <class Result, class Request = bool> class PreparedTable
{
public:
    // A name listed again keeps its first request.
    void list(const std::string& name, const Request& request = Request())
    {
        std::lock_guard<std::mutex> guard(mutex);
        Entry entry;
        entry.request = request;
        entries.emplace(name, std::move(entry));
    }

    // True, with its request, when the name was waiting and is now the caller's to do and finish.
    bool claim(const std::string& name, Request* request = nullptr)
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto found = entries.find(name);
        if (found == entries.end() || found->second.state != State::waiting)
            return false;
        found->second.state = State::working;
        if (request)
            *request = found->second.request;
        return true;
    }

    void finish(const std::string& name, std::unique_ptr<Result> result)
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            auto found = entries.find(name);
            if (found == entries.end())
                return;
            found->second.state = State::done;
            found->second.result = std::move(result);
        }
        finished.notify_all();
    }

    // The result of a claimed name once it is finished (null when the worker left none), or
    // null with `listed` false for a name that is not listed or not claimed yet (it is removed:
    // no worker does it any more). A taken name is gone from the table.
    std::unique_ptr<Result> take(const std::string& name, bool& listed)
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto found = entries.find(name);
        listed = found != entries.end() && found->second.state != State::waiting;
        if (found == entries.end())
            return nullptr;
        if (!listed) {
            entries.erase(found);
            return nullptr;
        }
        finished.wait(lock, [&found] { return found->second.state == State::done; });
        std::unique_ptr<Result> result = std::move(found->second.result);
        entries.erase(found);
        return result;
    }

    bool empty() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return entries.empty();
    }

    // Drops every name; the caller makes sure that no worker still works on one.
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex);
        entries.clear();
    }

private:
    enum class State
    {
        waiting,
        working,
        done
    };
    struct Entry
    {
        State state = State::waiting;
        Request request{};
        std::unique_ptr<Result> result;
    };

    mutable std::mutex mutex;
    std::condition_variable finished;
    std::map<std::string, Entry> entries;
};
