#pragma once

#include <string>

namespace backend {

// A refusal as the client sees it: the HTTP status and the body {"code": code, "error": text}.
// The texts are shown to the player as they stand, so they are Chinese.
struct ApiError {
    int status = 500;
    int code = 1;
    std::string text;
    int retryAfter = 0;  // seconds, sent as Retry-After when not 0

    static ApiError BadRequest() { return {400, 107, "请求格式错误"}; }
    static ApiError UnknownClass() { return {400, 103, "不支持的对象类型"}; }
    static ApiError UnknownField() { return {400, 105, "不支持的字段"}; }
    static ApiError TooLong() { return {400, 104, "内容过长"}; }
    static ApiError EmptyName() { return {400, 200, "用户名不能为空"}; }
    static ApiError BadName() { return {400, 217, "用户名只能包含可见字符，最多20个字"}; }
    static ApiError TooManyMarks() { return {400, 218, "用户名中的附加符号过多"}; }
    static ApiError BadPassword() { return {400, 201, "密码长度需为6到128个字符"}; }
    static ApiError NameTaken() { return {400, 202, "用户名已被占用"}; }
    static ApiError WrongAppKey() { return {401, 401, "应用密钥错误"}; }
    static ApiError NoSession() { return {401, 209, "登录已失效，请重新登录"}; }
    static ApiError WrongLogin() { return {401, 210, "用户名或密码错误"}; }
    static ApiError WrongPassword() { return {403, 211, "密码错误"}; }
    static ApiError NotFound() { return {404, 404, "接口不存在"}; }
    static ApiError NoLeaderboard() { return {404, 141, "排行榜不存在"}; }
    static ApiError BodyTooLarge() { return {413, 413, "请求内容过大"}; }
    static ApiError HeadersTooLarge() { return {431, 431, "请求头过大"}; }
    static ApiError NoMetricsAccess() { return {403, 403, "无权访问"}; }
    static ApiError BadRun() { return {400, 150, "对局记录无法读取"}; }
    static ApiError RunTooLong() { return {413, 151, "对局记录过长，无法验证"}; }
    static ApiError TooMany() { return {429, 429, "请求过于频繁，请稍后再试"}; }
    static ApiError Busy(int seconds) { return {429, 429, TooMany().text, seconds}; }
    static ApiError Internal() { return {500, 1, "服务器内部错误"}; }
    static ApiError Unavailable() { return {503, 503, "服务暂不可用"}; }
};

}  // namespace backend
