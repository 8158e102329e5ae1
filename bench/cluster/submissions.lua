-- wrk: one real game submitted over and over, each request from a device never seen before. The
-- body comes from the file named after "--", with @DEVICE@ replaced; the second argument prefixes
-- the device ids, so that several wrk runs at once never send the same device. Prints how many
-- answers were not 200.
local threads = {}
local counter = 0

setup = function(thread)
  counter = counter + 1
  thread:set("id", counter)
  table.insert(threads, thread)
end

init = function(args)
  local file = assert(io.open(args[1], "rb"))
  template = file:read("*a")
  file:close()
  prefix = args[2] or "load"
  sent = 0
  refused = 0
end

request = function()
  sent = sent + 1
  local body = template:gsub("@DEVICE@", prefix .. "-" .. id .. "-" .. sent, 1)
  return wrk.format("POST", "/services/leaderboard/submitData", {["Content-Type"] = "application/json"}, body)
end

response = function(status, headers, body)
  if status ~= 200 then refused = refused + 1 end
end

done = function(summary, latency, requests)
  local refusedAll = 0
  for _, thread in ipairs(threads) do refusedAll = refusedAll + thread:get("refused") end
  io.write(string.format("not accepted: %d\n", refusedAll))
end
