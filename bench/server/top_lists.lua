-- wrk: the three top-100 lists in turn, each request with its own request number, as the game asks.
local categories = {"Daily", "Weekly", "AllTime"}
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/services/leaderboard/gettop100?applicationid=1&category=" ..
                    categories[n % 3 + 1] .. "&pid=" .. n)
end
