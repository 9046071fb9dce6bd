/*
 * Answers an event loop's questions on the spot, for stores without a session of their own. A
 * question runs the store's blocking call inside answerOf, which turns an exception into the
 * answer's error, and `done` gets the result before the call returns.
 */
#include "tools/leaderboard-server/ScoreSession.h"

#include <exception>
#include <tuple>

namespace leaderboard {
namespace {

// The store's answer, or its failure as the answer's error.
template <typename Ask>
StoreAnswer answerOf(Ask&& ask) {
    StoreAnswer answer;
    try {
        ask(answer);
    } catch (const std::exception& failure) {
        // Drops whatever `ask` had filled in, so that an error never comes with half an answer.
        answer = {};
        answer.error = failure.what();
    }
    return answer;
}

}  // namespace

std::unique_ptr<ScoreSession> ScoreStore::sessionOn(EventLoop&) {
    return std::make_unique<BlockingScoreSession>(*this);
}

void BlockingScoreSession::submit(const BoardKey& board, const ScoreRow& row, Done done) {
    done(answerOf([&](StoreAnswer& answer) { answer.standing = _store.submit(board, row); }));
}

void BlockingScoreSession::topAndStanding(const BoardKey& board, int count, const std::string& uid,
                                          Done done) {
    done(answerOf([&](StoreAnswer& answer) {
        std::tie(answer.rows, answer.standing) = _store.topAndStanding(board, count, uid);
    }));
}

void BlockingScoreSession::standing(const BoardKey& board, const std::string& uid, Done done) {
    done(answerOf([&](StoreAnswer& answer) { answer.standing = _store.standing(board, uid); }));
}

}  // namespace leaderboard
