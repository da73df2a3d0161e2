local floor, ceil = math.floor, math.ceil
local function trunc(x) if x >= 0 then return floor(x) else return ceil(x) end end
local count = 0.0
local n = 2.0
while n < 60000 do
    local prime = 1.0
    local d = 2.0
    while d * d <= n and prime ~= 0 do
        if n - d * trunc(n / d) == 0 then
            prime = 0.0
        end
        d = d + 1
    end
    count = count + prime
    n = n + 1
end
print(string.format("%d", count))
